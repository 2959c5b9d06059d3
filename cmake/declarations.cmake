# SPDX-License-Identifier: MIT
# Writes the declarations of the DLL's exports for callers in other languages:
#   Colvane.bas  VBA (Office 2010 and later, 32- and 64-bit) and VB6
#   Colvane.cs   C# (.NET Framework, .NET, Mono)
# from the export list (names, in export-number order) and the prototypes of
# colvane.h (argument and result types), with the status constants and, in
# each language, wrappers that size the text output themselves.
#   cmake -DHEADER=<colvane.h> -DOUTPUT_DIR=<dir>
#         -P declarations.cmake
# DllMain is left out: it is the loader's entry, never the caller's.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/exports.cmake)

foreach(var HEADER OUTPUT_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "declarations.cmake: ${var} not given")
  endif()
endforeach()
colvane_read_exports(colvane_exports)
set(names "${colvane_exports_names}")

# The prototypes: "COLVANE_API <result> COLVANE_CALL <name>(<arguments>)", an
# argument list possibly running over several lines. For each name, the list
# proto_<name> holds the result type, then "<type> <name>" per argument, the types with
# their spaces normalised ("const char *", "int *", "int").
file(READ "${HEADER}" header)
string(REGEX MATCHALL "COLVANE_API [A-Za-z_][A-Za-z_0-9 *]* COLVANE_CALL [A-Za-z_]+\\([^)]*\\)" protos "${header}")
foreach(proto IN LISTS protos)
  string(REGEX REPLACE "[ \t\r\n]+" " " proto "${proto}")
  string(REGEX MATCH "^COLVANE_API ([^;]+) COLVANE_CALL ([A-Za-z_]+)\\(([^)]*)\\)$" _ "${proto}")
  set(result "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  string(STRIP "${CMAKE_MATCH_3}" arguments)
  set(entry "${result}")
  if(NOT arguments STREQUAL "void")
    string(REPLACE "," ";" arguments "${arguments}")
    foreach(argument IN LISTS arguments)
      string(STRIP "${argument}" argument)
      if(NOT argument MATCHES "^(.*[ *])([A-Za-z_][A-Za-z_0-9]*)$")
        message(FATAL_ERROR "colvane.h: ${name}: cannot read the argument '${argument}'")
      endif()
      set(argument_name "${CMAKE_MATCH_2}")
      string(STRIP "${CMAKE_MATCH_1}" type)
      string(REGEX REPLACE " *\\*" " *" type "${type}")
      list(APPEND entry "${type} ${argument_name}")
    endforeach()
  endif()
  set(proto_${name} "${entry}")
endforeach()

# Argument names that are words of the languages (out in C#, Len in VBA) get
# names of their own; the rest keep the header's.
function(colvane_argument_name var name)
  if(name STREQUAL "out")
    set(name result)
  elseif(name STREQUAL "len")
    set(name length)
  endif()
  set(${var} "${name}" PARENT_SCOPE)
endfunction()

# One argument in VBA and in C#. Every argument is 4 bytes on 32-bit Windows:
# strings and outputs go as pointers, ints as Long.
function(colvane_map_argument vba cs export type name)
  colvane_argument_name(name "${name}")
  if(type STREQUAL "const char *")
    set(v "ByVal ${name} As String")
    set(c "string ${name}")
  elseif(type STREQUAL "char *")
    # A String the caller has sized; VBA passes it as an ANSI copy and reads
    # it back after the call.
    set(v "ByVal ${name} As String")
    set(c "StringBuilder ${name}")
  elseif(type STREQUAL "int *")
    set(v "ByRef ${name} As Long")
    set(c "out int ${name}")
  elseif(type STREQUAL "float *")
    set(v "ByRef ${name} As Single")
    set(c "out float ${name}")
  elseif(type STREQUAL "double *")
    set(v "ByRef ${name} As Double")
    set(c "out double ${name}")
  elseif(type STREQUAL "int")
    set(v "ByVal ${name} As Long")
    set(c "int ${name}")
  else()
    message(FATAL_ERROR "colvane.h: ${export}: no VBA and C# type for '${type}'")
  endif()
  set(${vba} "${v}" PARENT_SCOPE)
  set(${cs} "${c}" PARENT_SCOPE)
endfunction()

# The constants: the statuses and the number CSV_version returns. A define may
# continue on the next line after a backslash.
string(REGEX MATCHALL "#define ST_[A-Z]+[ \\\n]+-?[0-9]+" defines "${header}")
string(REGEX MATCHALL "#define COLVANE_CSV_VERSION[ \\\n]+-?[0-9]+" version "${header}")
set(vba_constants "")
set(cs_constants "")
foreach(define IN LISTS defines version)
  string(REGEX MATCH "#define ([A-Z_]+)[ \\\n]+(-?[0-9]+)" _ "${define}")
  string(APPEND vba_constants "Public Const ${CMAKE_MATCH_1} As Long = ${CMAKE_MATCH_2}\n")
  string(APPEND cs_constants "    public const int ${CMAKE_MATCH_1} = ${CMAKE_MATCH_2};\n")
endforeach()

set(vba7 "")
set(vb6 "")
set(cs_imports "")
foreach(name IN LISTS names)
  if(name STREQUAL "DllMain")
    continue()
  endif()
  if(NOT DEFINED proto_${name})
    message(FATAL_ERROR "colvane.h has no prototype for the export ${name}")
  endif()
  set(arguments "${proto_${name}}")
  list(POP_FRONT arguments result)
  if(NOT result STREQUAL "int")
    message(FATAL_ERROR "colvane.h: ${name} returns '${result}', not int")
  endif()
  set(vba_arguments "")
  set(cs_arguments "")
  foreach(argument IN LISTS arguments)
    string(REGEX MATCH "^(.*) ([A-Za-z_0-9]+)$" _ "${argument}")
    colvane_map_argument(v c ${name} "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    list(APPEND vba_arguments "${v}")
    list(APPEND cs_arguments "${c}")
  endforeach()
  list(JOIN vba_arguments ", " vba_arguments)
  list(JOIN cs_arguments ", " cs_arguments)
  string(APPEND vba7
    "Public Declare PtrSafe Function ${name} Lib \"Colvane.dll\" (${vba_arguments}) As Long\n")
  string(APPEND vb6
    "Public Declare Function ${name} Lib \"Colvane.dll\" (${vba_arguments}) As Long\n")
  string(APPEND cs_imports
    "    [DllImport(\"Colvane\", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]\n"
    "    public static extern int ${name}(${cs_arguments});\n\n")
endforeach()

# VBA and VB6 import a module from a text file with CRLF line ends, its name
# given by the first line.
set(bas [=[Attribute VB_Name = "Colvane"
' Colvane.bas: the exports of Colvane.dll for VBA (Office 2010 and later, 32-
' and 64-bit) and VB6, with the statuses and three wrappers. Written by the
' build from colvane.h and the export list; edit those, not this file.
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
@vba_constants@
#If VBA7 Then
@vba7@#Else
@vb6@#End If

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
]=])

set(cs [=[// Colvane.cs: the exports of Colvane for C# (.NET Framework, .NET and Mono),
// with the statuses and three wrappers. Written by the build from colvane.h and
// the export list; edit those, not this file.
//
// Every export is stdcall, as the 32-bit Colvane.dll is (elsewhere the
// convention is ignored). Records are strings, marshalled as 8-bit text in
// the system's ANSI code page (UTF-8 on Mono off Windows); numeric outputs are
// out parameters. A text output is a StringBuilder whose capacity holds the
// record's length in bytes plus one: the library writes the field and a NUL,
// never more. A .NET string's Length counts UTF-16 units and no code page
// takes more than three bytes for one, so 3 * record.Length + 1 always
// suffices; Field, TabField and FixedField allocate so and return the field.
// DllMain, the DLL's load entry, is for the loader alone and is not declared.
//
// On Windows the library is Colvane.dll beside the program or on the PATH;
// with Mono elsewhere, map "Colvane" to the shared library's file with a
// <dllmap> in the program's .config.
using System.Runtime.InteropServices;
using System.Text;

public static class Colvane
{
    // Statuses, and last what CSV_version returns. CSV_len, TAB_len,
    // CSV_count and TAB_count return a length or a count (0 or more) in place
    // of ST_OK.
@cs_constants@
@cs_imports@    // Field n of a comma-separated record as text; status receives ST_OK or
    // the failure (the text is then "").
    public static string Field(string record, int n, out int status)
    {
        StringBuilder buffer = Buffer(record);
        status = CSV_sget(record, buffer, n);
        return buffer.ToString();
    }

    // Field n of a tab-separated record as text.
    public static string TabField(string record, int n, out int status)
    {
        StringBuilder buffer = Buffer(record);
        status = TAB_sget(record, buffer, n);
        return buffer.ToString();
    }

    // The field of length bytes from position pos (both from 1) as text.
    public static string FixedField(string record, int pos, int length, out int status)
    {
        StringBuilder buffer = Buffer(record);
        status = FL_sget(record, buffer, pos, length);
        return buffer.ToString();
    }

    // A text output for a field of record (a null record gives ST_BADARG).
    private static StringBuilder Buffer(string record)
    {
        return new StringBuilder(record == null ? 1 : 3 * record.Length + 1);
    }
}
]=])

string(CONFIGURE "${bas}" bas @ONLY)
string(CONFIGURE "${cs}" cs @ONLY)
string(REPLACE "\n" "\r\n" bas "${bas}")
file(WRITE "${OUTPUT_DIR}/Colvane.bas" "${bas}")
file(WRITE "${OUTPUT_DIR}/Colvane.cs" "${cs}")
