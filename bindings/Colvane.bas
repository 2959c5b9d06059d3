Attribute VB_Name = "Colvane"
' Colvane.bas: the exports of Colvane.dll for VBA (Office 2010 and later, 32-
' and 64-bit) and VB6, with the statuses and three wrappers. The constants
' and the functions' declarations are written by scripts/declarations.py
' from colvane.h and the export list: edit those and run it, not those lines.
' Import it (File > Import File), and put the Colvane.dll of your Office's
' width (x86 or x64) beside the document's program or on the PATH.
'
' Records are Strings passed ByVal (VBA hands the DLL an ANSI copy); numeric
' outputs are variables passed ByRef; field numbers, positions, lengths,
' decimals and every result are Long. A text output is a String the caller
' sizes: the DLL writes the field and a NUL byte into it, never more than the
' record's length in bytes plus one, so this always suffices:
'     buffer = String$(LenB(StrConv(record, vbFromUnicode)) + 1, vbNullChar)
' and the field is the text before the first vbNullChar. ColvaneField,
' ColvaneTabField and ColvaneFixedField do both and return the field.
' DllMain, the DLL's load entry, is for the loader alone and is not declared.
Option Explicit

' Statuses, and last what CSV_version returns. CSV_len, TAB_len, CSV_count
' and TAB_count return a length or a count (0 or more) in place of ST_OK.
Public Const ST_OK As Long = 0
Public Const ST_BADARG As Long = -1
Public Const ST_NODATA As Long = -2
Public Const ST_NOFIELD As Long = -3
Public Const ST_NOTNUM As Long = -4
Public Const ST_NOMEM As Long = -5
Public Const ST_TOOLONG As Long = -6
Public Const COLVANE_CSV_VERSION As Long = 93

#If VBA7 Then
Public Declare PtrSafe Function CSV_sget Lib "Colvane.dll" (ByVal record As String, ByVal result As String, ByVal n As Long) As Long
Public Declare PtrSafe Function TAB_sget Lib "Colvane.dll" (ByVal record As String, ByVal result As String, ByVal n As Long) As Long
Public Declare PtrSafe Function CSV_len Lib "Colvane.dll" (ByVal record As String, ByVal n As Long) As Long
Public Declare PtrSafe Function TAB_len Lib "Colvane.dll" (ByVal record As String, ByVal n As Long) As Long
Public Declare PtrSafe Function CSV_iget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal n As Long) As Long
Public Declare PtrSafe Function TAB_iget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal n As Long) As Long
Public Declare PtrSafe Function CSV_lget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal n As Long) As Long
Public Declare PtrSafe Function TAB_lget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal n As Long) As Long
Public Declare PtrSafe Function CSV_fget Lib "Colvane.dll" (ByVal record As String, ByRef result As Single, ByVal n As Long) As Long
Public Declare PtrSafe Function TAB_fget Lib "Colvane.dll" (ByVal record As String, ByRef result As Single, ByVal n As Long) As Long
Public Declare PtrSafe Function CSV_dget Lib "Colvane.dll" (ByVal record As String, ByRef result As Double, ByVal n As Long) As Long
Public Declare PtrSafe Function TAB_dget Lib "Colvane.dll" (ByVal record As String, ByRef result As Double, ByVal n As Long) As Long
Public Declare PtrSafe Function CSV_count Lib "Colvane.dll" (ByVal record As String) As Long
Public Declare PtrSafe Function TAB_count Lib "Colvane.dll" (ByVal record As String) As Long
Public Declare PtrSafe Function CSV_version Lib "Colvane.dll" () As Long
Public Declare PtrSafe Function FL_sget Lib "Colvane.dll" (ByVal record As String, ByVal result As String, ByVal pos As Long, ByVal length As Long) As Long
Public Declare PtrSafe Function FL_iget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal pos As Long, ByVal length As Long) As Long
Public Declare PtrSafe Function FL_lget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal pos As Long, ByVal length As Long) As Long
Public Declare PtrSafe Function FL_fget Lib "Colvane.dll" (ByVal record As String, ByRef result As Single, ByVal pos As Long, ByVal length As Long, ByVal decimals As Long) As Long
Public Declare PtrSafe Function FL_dget Lib "Colvane.dll" (ByVal record As String, ByRef result As Double, ByVal pos As Long, ByVal length As Long, ByVal decimals As Long) As Long
#Else
Public Declare Function CSV_sget Lib "Colvane.dll" (ByVal record As String, ByVal result As String, ByVal n As Long) As Long
Public Declare Function TAB_sget Lib "Colvane.dll" (ByVal record As String, ByVal result As String, ByVal n As Long) As Long
Public Declare Function CSV_len Lib "Colvane.dll" (ByVal record As String, ByVal n As Long) As Long
Public Declare Function TAB_len Lib "Colvane.dll" (ByVal record As String, ByVal n As Long) As Long
Public Declare Function CSV_iget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal n As Long) As Long
Public Declare Function TAB_iget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal n As Long) As Long
Public Declare Function CSV_lget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal n As Long) As Long
Public Declare Function TAB_lget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal n As Long) As Long
Public Declare Function CSV_fget Lib "Colvane.dll" (ByVal record As String, ByRef result As Single, ByVal n As Long) As Long
Public Declare Function TAB_fget Lib "Colvane.dll" (ByVal record As String, ByRef result As Single, ByVal n As Long) As Long
Public Declare Function CSV_dget Lib "Colvane.dll" (ByVal record As String, ByRef result As Double, ByVal n As Long) As Long
Public Declare Function TAB_dget Lib "Colvane.dll" (ByVal record As String, ByRef result As Double, ByVal n As Long) As Long
Public Declare Function CSV_count Lib "Colvane.dll" (ByVal record As String) As Long
Public Declare Function TAB_count Lib "Colvane.dll" (ByVal record As String) As Long
Public Declare Function CSV_version Lib "Colvane.dll" () As Long
Public Declare Function FL_sget Lib "Colvane.dll" (ByVal record As String, ByVal result As String, ByVal pos As Long, ByVal length As Long) As Long
Public Declare Function FL_iget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal pos As Long, ByVal length As Long) As Long
Public Declare Function FL_lget Lib "Colvane.dll" (ByVal record As String, ByRef result As Long, ByVal pos As Long, ByVal length As Long) As Long
Public Declare Function FL_fget Lib "Colvane.dll" (ByVal record As String, ByRef result As Single, ByVal pos As Long, ByVal length As Long, ByVal decimals As Long) As Long
Public Declare Function FL_dget Lib "Colvane.dll" (ByVal record As String, ByRef result As Double, ByVal pos As Long, ByVal length As Long, ByVal decimals As Long) As Long
#End If

' Field n of a comma-separated record as text; status receives ST_OK or the
' failure (the text is then "").
Public Function ColvaneField(ByVal record As String, ByVal n As Long, ByRef status As Long) As String
    Dim buffer As String
    buffer = ColvaneBuffer(record)
    status = CSV_sget(record, buffer, n)
    ColvaneField = ColvaneText(buffer)
End Function

' Field n of a tab-separated record as text.
Public Function ColvaneTabField(ByVal record As String, ByVal n As Long, ByRef status As Long) As String
    Dim buffer As String
    buffer = ColvaneBuffer(record)
    status = TAB_sget(record, buffer, n)
    ColvaneTabField = ColvaneText(buffer)
End Function

' The field of length bytes from position pos (both from 1) as text.
Public Function ColvaneFixedField(ByVal record As String, ByVal pos As Long, ByVal length As Long, ByRef status As Long) As String
    Dim buffer As String
    buffer = ColvaneBuffer(record)
    status = FL_sget(record, buffer, pos, length)
    ColvaneFixedField = ColvaneText(buffer)
End Function

' A text output for a field of record: its length in ANSI bytes plus one.
Private Function ColvaneBuffer(ByVal record As String) As String
    ColvaneBuffer = String$(LenB(StrConv(record, vbFromUnicode)) + 1, vbNullChar)
End Function

' The text before the NUL the DLL wrote.
Private Function ColvaneText(ByVal buffer As String) As String
    Dim nul As Long
    nul = InStr(buffer, vbNullChar)
    If nul > 0 Then
        ColvaneText = Left$(buffer, nul - 1)
    Else
        ColvaneText = buffer
    End If
End Function
