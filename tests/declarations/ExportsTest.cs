// SPDX-License-Identifier: MIT
// Calls every export declared in Colvane.cs on the built library, on a table of
// records (quoted fields, numbers, failures), and checks the statuses and the
// outputs colvane.h gives, the text and numeric outputs after a failure
// included (each output holds a sentinel before the call). Then the wrappers,
// and that the rows called every export of exports.txt but DllMain, each
// declared stdcall with ANSI strings.
//   mono ExportsTest.exe <colvane.def>
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;

static class ExportsTest
{
    delegate int TextGet(string record, StringBuilder result, int n);
    delegate int LengthGet(string record, int n);
    delegate int IntGet(string record, out int result, int n);
    delegate int FloatGet(string record, out float result, int n);
    delegate int DoubleGet(string record, out double result, int n);
    delegate int FixedText(string record, StringBuilder result, int pos, int length);
    delegate int FixedInt(string record, out int result, int pos, int length);
    delegate int FixedFloat(string record, out float result, int pos, int length, int decimals);
    delegate int FixedDouble(string record, out double result, int pos, int length, int decimals);

    const int OK = Colvane.ST_OK, BADARG = Colvane.ST_BADARG, NODATA = Colvane.ST_NODATA,
              NOFIELD = Colvane.ST_NOFIELD, NOTNUM = Colvane.ST_NOTNUM;
    const string Sentinel = "sentinel";
    const int IntSentinel = 987654;

    static int failures;
    static readonly HashSet<string> called = new HashSet<string>();

    static string Show(string s)
    {
        if (s == null)
            return "null";
        return "\"" + s.Replace("\t", "\\t").Replace("\r", "\\r").Replace("\n", "\\n") + "\"";
    }

    static void Check(string row, int status, int wantStatus, string got, string want)
    {
        if (status != wantStatus || got != want)
        {
            Console.WriteLine("FAIL " + row + ": status " + status + ", output " + got +
                              "; want status " + wantStatus + ", output " + want);
            failures++;
        }
    }

    // Floats and doubles compare by their bits, so that -0 and infinities count.
    static string Bits(float v)
    {
        return v.ToString("R") + " (0x" + BitConverter.ToInt32(BitConverter.GetBytes(v), 0).ToString("x8") + ")";
    }
    static string Bits(double v)
    {
        return v.ToString("R") + " (0x" + BitConverter.DoubleToInt64Bits(v).ToString("x16") + ")";
    }

    static StringBuilder Output(string record)
    {
        var buffer = new StringBuilder(record == null ? 16 : 3 * record.Length + 16);
        buffer.Append(Sentinel);
        return buffer;
    }

    static void Text(TextGet get, string record, int n, int status, string text)
    {
        called.Add(get.Method.Name);
        StringBuilder buffer = Output(record);
        int st = get(record, buffer, n);
        Check(get.Method.Name + "(" + Show(record) + ", " + n + ")", st, status, Show(buffer.ToString()), Show(text));
    }

    static void Length(LengthGet get, string record, int n, int result)
    {
        called.Add(get.Method.Name);
        int got = get(record, n);
        Check(get.Method.Name + "(" + Show(record) + ", " + n + ")", got, result, "", "");
    }

    static void Count(Func<string, int> get, string record, int result)
    {
        called.Add(get.Method.Name);
        int got = get(record);
        Check(get.Method.Name + "(" + Show(record) + ")", got, result, "", "");
    }

    static void Int(IntGet get, string record, int n, int status, int value)
    {
        called.Add(get.Method.Name);
        int v = IntSentinel;
        int st = get(record, out v, n);
        Check(get.Method.Name + "(" + Show(record) + ", " + n + ")", st, status, v.ToString(), value.ToString());
    }

    static void Float(FloatGet get, string record, int n, int status, float value)
    {
        called.Add(get.Method.Name);
        float v = IntSentinel;
        int st = get(record, out v, n);
        Check(get.Method.Name + "(" + Show(record) + ", " + n + ")", st, status, Bits(v), Bits(value));
    }

    static void Double(DoubleGet get, string record, int n, int status, double value)
    {
        called.Add(get.Method.Name);
        double v = IntSentinel;
        int st = get(record, out v, n);
        Check(get.Method.Name + "(" + Show(record) + ", " + n + ")", st, status, Bits(v), Bits(value));
    }

    static void Fixed(FixedText get, string record, int pos, int length, int status, string text)
    {
        called.Add(get.Method.Name);
        StringBuilder buffer = Output(record);
        int st = get(record, buffer, pos, length);
        Check(get.Method.Name + "(" + Show(record) + ", " + pos + ", " + length + ")", st, status,
              Show(buffer.ToString()), Show(text));
    }

    static void Fixed(FixedInt get, string record, int pos, int length, int status, int value)
    {
        called.Add(get.Method.Name);
        int v = IntSentinel;
        int st = get(record, out v, pos, length);
        Check(get.Method.Name + "(" + Show(record) + ", " + pos + ", " + length + ")", st, status,
              v.ToString(), value.ToString());
    }

    static void Fixed(FixedFloat get, string record, int pos, int length, int decimals, int status, float value)
    {
        called.Add(get.Method.Name);
        float v = IntSentinel;
        int st = get(record, out v, pos, length, decimals);
        Check(get.Method.Name + "(" + Show(record) + ", " + pos + ", " + length + ", " + decimals + ")", st,
              status, Bits(v), Bits(value));
    }

    static void Fixed(FixedDouble get, string record, int pos, int length, int decimals, int status, double value)
    {
        called.Add(get.Method.Name);
        double v = IntSentinel;
        int st = get(record, out v, pos, length, decimals);
        Check(get.Method.Name + "(" + Show(record) + ", " + pos + ", " + length + ", " + decimals + ")", st,
              status, Bits(v), Bits(value));
    }

    static void Wrapper(string row, string got, int status, string text, int wantStatus)
    {
        Check(row, status, wantStatus, Show(got), Show(text));
    }

    static int Main(string[] args)
    {
        // Text: quotes, doubled quotes, count + 1, the failures.
        Text(Colvane.CSV_sget, "a,\"b,c\",d\n", 2, OK, "b,c");
        Text(Colvane.CSV_sget, "a,\"say \"\"hi\"\"\",c", 2, OK, "say \"hi\"");
        Text(Colvane.CSV_sget, "a,\"two\nlines\"", 2, OK, "two");
        Text(Colvane.CSV_sget, "a,b", 3, OK, "");
        Text(Colvane.CSV_sget, "a,b", 4, NOFIELD, "");
        Text(Colvane.CSV_sget, "a,b", 0, BADARG, "");
        Text(Colvane.CSV_sget, "", 1, NODATA, "");
        Text(Colvane.CSV_sget, null, 1, BADARG, "");
        Text(Colvane.CSV_sget, "x,gr\u00fc\u00dfe,\u20ac", 2, OK, "gr\u00fc\u00dfe");
        Text(Colvane.TAB_sget, "id\tqty\t\"a \"\"quoted\"\" name\"\n", 3, OK, "a \"quoted\" name");
        Text(Colvane.TAB_sget, "a,b\tc", 1, OK, "a,b");
        Text(Colvane.TAB_sget, "a\tb", 5, NOFIELD, "");

        // Lengths: of the unquoted text, in bytes.
        Length(Colvane.CSV_len, "a,\"b,c\",d", 2, 3);
        Length(Colvane.CSV_len, "a,b", 3, 0);
        Length(Colvane.CSV_len, "a,b", 9, NOFIELD);
        Length(Colvane.CSV_len, "a,b", -1, BADARG);
        Length(Colvane.CSV_len, "", 1, NODATA);
        Length(Colvane.CSV_len, null, 1, BADARG);
        Length(Colvane.CSV_len, "\u20ac,x", 1, 3);
        Length(Colvane.TAB_len, "x\t\"q\"\"\"\n", 2, 2);
        Length(Colvane.TAB_len, "a,b,c\td", 1, 5);

        // Integers: thousands commas, signs, wrap-around, not numbers, no text.
        Int(Colvane.CSV_iget, "7,\"1,234\",x", 2, OK, 1234);
        Int(Colvane.CSV_iget, "7,\"1,234\",x", 3, NOTNUM, 0);
        Int(Colvane.CSV_iget, "7,,x", 2, NODATA, 0);
        Int(Colvane.CSV_iget, "7,8", 3, NODATA, 0);
        Int(Colvane.CSV_iget, "7,8", 4, NOFIELD, 0);
        Int(Colvane.CSV_iget, "7,8", 0, BADARG, 0);
        Int(Colvane.CSV_iget, null, 1, BADARG, 0);
        Int(Colvane.CSV_iget, "x, -42", 2, OK, -42);
        Int(Colvane.CSV_iget, "2147483648", 1, OK, int.MinValue);
        Int(Colvane.CSV_iget, "1e3", 1, OK, 1);
        Int(Colvane.TAB_iget, "7\t12\n", 2, OK, 12);
        Int(Colvane.TAB_iget, "7\t12\r\n", 2, OK, 12);
        Int(Colvane.TAB_iget, "7\t1\r2", 2, OK, 1);
        Int(Colvane.TAB_iget, "7\t1\v2", 2, NOTNUM, 0);
        Int(Colvane.TAB_iget, "", 1, NODATA, 0);
        Int(Colvane.CSV_lget, "x,\"-2,000,000\"", 2, OK, -2000000);
        Int(Colvane.CSV_lget, "x,4294967297", 2, OK, 1);
        Int(Colvane.CSV_lget, "x,12a", 2, NOTNUM, 0);
        Int(Colvane.TAB_lget, "a\t+99\tb", 2, OK, 99);
        Int(Colvane.TAB_lget, "a\tb", 3, NODATA, 0);

        // Reals: correctly rounded, beyond the range, signs, failures.
        Float(Colvane.CSV_fget, "x,22.75", 2, OK, 22.75f);
        Float(Colvane.CSV_fget, "x,0.1", 2, OK, 0.1f);
        Float(Colvane.CSV_fget, "x,1e40", 2, OK, float.PositiveInfinity);
        Float(Colvane.CSV_fget, "x,abc", 2, NOTNUM, 0f);
        Float(Colvane.CSV_fget, "x,y", 4, NOFIELD, 0f);
        Float(Colvane.TAB_fget, "id\t\"1,234.5\"", 2, OK, 1234.5f);
        Float(Colvane.TAB_fget, "id\t,", 2, NODATA, 0f);
        Double(Colvane.CSV_dget, "x,0.1", 2, OK, 0.1);
        Double(Colvane.CSV_dget, "x,\"1,234.5e-1\"", 2, OK, 123.45);
        Double(Colvane.CSV_dget, "x,-1e-400", 2, OK, -0.0);
        Double(Colvane.CSV_dget, "x,1e400", 2, OK, double.PositiveInfinity);
        Double(Colvane.CSV_dget, "x,1\t2", 2, NOTNUM, 0.0);
        Double(Colvane.TAB_dget, "a\t-2.5e3\n", 2, OK, -2500.0);
        Double(Colvane.TAB_dget, "a", 0, BADARG, 0.0);

        // Counts: quoted separators do not count; the whole buffer does.
        Count(Colvane.CSV_count, "a,\"b,c\",d\n", 3);
        Count(Colvane.CSV_count, "a,b\nc,d", 3);
        Count(Colvane.CSV_count, "", NODATA);
        Count(Colvane.CSV_count, null, BADARG);
        Count(Colvane.TAB_count, "a\tb\t\t", 4);
        Count(Colvane.TAB_count, "a,b,c", 1);

        called.Add("CSV_version");
        Check("CSV_version()", Colvane.CSV_version(), Colvane.COLVANE_CSV_VERSION, "", "");
        Check("COLVANE_CSV_VERSION", Colvane.COLVANE_CSV_VERSION, 93, "", "");

        // Fixed positions: text, integers, implied decimals, the bounds.
        Fixed(Colvane.FL_sget, "AB12  123.45", 1, 4, OK, "AB12");
        Fixed(Colvane.FL_sget, "x\"a\"\"b\"y", 2, 6, OK, "a\"b");
        Fixed(Colvane.FL_sget, "AB12", 3, 3, NODATA, "");
        Fixed(Colvane.FL_sget, "AB12", 0, 2, BADARG, "");
        Fixed(Colvane.FL_sget, "AB12", 1, 0, BADARG, "");
        Fixed(Colvane.FL_sget, "AB12", int.MaxValue, int.MaxValue, NODATA, "");
        Fixed(Colvane.FL_iget, "ID  12345", 4, 6, OK, 12345);
        Fixed(Colvane.FL_iget, "12ab", 1, 4, NOTNUM, 0);
        Fixed(Colvane.FL_iget, "12  ", 3, 2, OK, 0);
        Fixed(Colvane.FL_iget, "12,,", 3, 2, NODATA, 0);
        Fixed(Colvane.FL_lget, "-1,000", 1, 6, OK, -1000);
        Fixed(Colvane.FL_lget, null, 1, 1, BADARG, 0);
        Fixed(Colvane.FL_fget, "12345", 1, 5, 2, OK, 123.45f);
        Fixed(Colvane.FL_fget, "12345", 1, 5, 6, BADARG, 0f);
        Fixed(Colvane.FL_fget, "12345", 2, 5, 2, NODATA, 0f);
        Fixed(Colvane.FL_dget, "0012345", 1, 7, 3, OK, 12.345);
        Fixed(Colvane.FL_dget, "0012345", 1, 7, -1, BADARG, 0.0);
        Fixed(Colvane.FL_dget, "00x2345", 1, 7, 3, NOTNUM, 0.0);

        // The wrappers size the text output themselves, for text of several
        // bytes a character too.
        int status;
        string got;
        got = Colvane.Field("a,\"b,c\",d", 2, out status);
        Wrapper("Field(\"a,\\\"b,c\\\",d\", 2)", got, status, "b,c", OK);
        got = Colvane.Field("\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac", 1, out status);
        Wrapper("Field(eight euro signs, 1)", got, status, "\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac", OK);
        got = Colvane.Field("a,b", 5, out status);
        Wrapper("Field(\"a,b\", 5)", got, status, "", NOFIELD);
        got = Colvane.Field(null, 1, out status);
        Wrapper("Field(null, 1)", got, status, "", BADARG);
        got = Colvane.Field("", 1, out status);
        Wrapper("Field(\"\", 1)", got, status, "", NODATA);
        got = Colvane.TabField("id\t\"x\ty\"\n", 2, out status);
        Wrapper("TabField(\"id\\t\\\"x\\ty\\\"\\n\", 2)", got, status, "x\ty", OK);
        got = Colvane.TabField("id\tx", 0, out status);
        Wrapper("TabField(\"id\\tx\", 0)", got, status, "", BADARG);
        got = Colvane.FixedField("AB12  123.45", 7, 6, out status);
        Wrapper("FixedField(\"AB12  123.45\", 7, 6)", got, status, "123.45", OK);
        got = Colvane.FixedField("\u00e9\u00e9\u00e9", 1, 6, out status);
        Wrapper("FixedField(three e acute, 1, 6)", got, status, "\u00e9\u00e9\u00e9", OK);
        got = Colvane.FixedField("AB12", 4, 2, out status);
        Wrapper("FixedField(\"AB12\", 4, 2)", got, status, "", NODATA);

        // An overflow of the wrappers' buffer would go unseen above (the
        // marshaller copies back up to the NUL), so their size is checked: the
        // record's bytes in UTF-8, the ANSI of Mono here, plus one.
        MethodInfo buffer = typeof(Colvane).GetMethod("Buffer", BindingFlags.NonPublic | BindingFlags.Static);
        foreach (string record in new string[] { "", "a,b", "\u20ac\u20ac\u20ac\u20ac", "\u00e9\u00e9\u00e9\t\u00e9" })
        {
            int capacity = ((StringBuilder)buffer.Invoke(null, new object[] { record })).Capacity;
            int bytes = Encoding.UTF8.GetByteCount(record);
            if (capacity < bytes + 1)
            {
                Console.WriteLine("FAIL the wrappers' buffer for " + Show(record) + ": " + capacity + " bytes, the record takes " +
                                  bytes + " and its NUL");
                failures++;
            }
        }

        // Every export of the list but the loader's entry is declared once,
        // stdcall with ANSI strings, and was called above.
        var exports = new List<string>();
        foreach (string line in File.ReadAllLines(args[0]))
        {
            // colvane.def, as the build wrote it from the export list: "    <name> @<number>".
            string[] words = line.Trim().Split(' ');
            if (words.Length == 2 && words[1].StartsWith("@") && words[0] != "DllMain")
                exports.Add(words[0]);
        }
        var declared = new List<string>();
        foreach (MethodInfo m in typeof(Colvane).GetMethods(BindingFlags.Public | BindingFlags.Static))
        {
            if ((m.Attributes & MethodAttributes.PinvokeImpl) == 0)
                continue;
            declared.Add(m.Name);
            var import = (DllImportAttribute)Attribute.GetCustomAttribute(m, typeof(DllImportAttribute));
            if (import == null || import.Value != "Colvane" || import.CallingConvention != CallingConvention.StdCall ||
                import.CharSet != CharSet.Ansi)
            {
                Console.WriteLine("FAIL " + m.Name + ": not imported from Colvane as stdcall with ANSI strings");
                failures++;
            }
        }
        declared.Sort(StringComparer.Ordinal);
        var sorted = new List<string>(exports);
        sorted.Sort(StringComparer.Ordinal);
        var calledSorted = new List<string>(called);
        calledSorted.Sort(StringComparer.Ordinal);
        Check("the DllImports of Colvane.cs", 0, 0, string.Join(" ", declared), string.Join(" ", sorted));
        Check("the exports the rows called", 0, 0, string.Join(" ", calledSorted), string.Join(" ", sorted));
        if (exports.Count != 20)
        {
            Console.WriteLine("FAIL colvane.def: " + exports.Count + " exports besides DllMain, expected 20");
            failures++;
        }

        Console.WriteLine((failures == 0 ? "ok" : failures + " failures") + ": " + exports.Count +
                          " exports through Colvane.cs on " + IntPtr.Size * 8 + "-bit Mono");
        return failures == 0 ? 0 : 1;
    }
}
