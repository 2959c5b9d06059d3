// Colvane.cs: the exports of Colvane for C# (.NET Framework, .NET and Mono),
// with the statuses and three wrappers. The constants and the DllImport
// declarations are written by scripts/declarations.py from colvane.h and the
// export list: edit those and run it, not those lines.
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
    public const int ST_OK = 0;
    public const int ST_BADARG = -1;
    public const int ST_NODATA = -2;
    public const int ST_NOFIELD = -3;
    public const int ST_NOTNUM = -4;
    public const int ST_NOMEM = -5;
    public const int ST_TOOLONG = -6;
    public const int COLVANE_CSV_VERSION = 93;

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int CSV_sget(string record, StringBuilder result, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int TAB_sget(string record, StringBuilder result, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int CSV_len(string record, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int TAB_len(string record, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int CSV_iget(string record, out int result, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int TAB_iget(string record, out int result, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int CSV_lget(string record, out int result, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int TAB_lget(string record, out int result, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int CSV_fget(string record, out float result, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int TAB_fget(string record, out float result, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int CSV_dget(string record, out double result, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int TAB_dget(string record, out double result, int n);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int CSV_count(string record);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int TAB_count(string record);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int CSV_version();

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int FL_sget(string record, StringBuilder result, int pos, int length);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int FL_iget(string record, out int result, int pos, int length);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int FL_lget(string record, out int result, int pos, int length);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int FL_fget(string record, out float result, int pos, int length, int decimals);

    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
    public static extern int FL_dget(string record, out double result, int pos, int length, int decimals);

    // Field n of a comma-separated record as text; status receives ST_OK or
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
