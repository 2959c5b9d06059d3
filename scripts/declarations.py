#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The declarations of the exports for VBA and VB6 (bindings/Colvane.bas) and
C# (bindings/Colvane.cs). Their constants and their Declare and DllImport
lines come from colvane.h and the export list; the rest (comments, wrappers)
is written by hand in the files.

    scripts/declarations.py            rewrite those lines of both files
    scripts/declarations.py --check [FILE...]
        hold each file (default: both committed files; a .bas or a .cs, as
        built, shipped or unpacked) to the header and the export list: its
        generated lines as this script writes them, and, read apart from the
        generator, every export but DllMain (the loader's entry) in number
        order with its arguments' types and passing, its result and its
        32-bit stack bytes against exports.txt; the constants; the wrappers;
        for the .bas an importable module (its name line, CRLF, ASCII) whose
        #If VBA7 branches agree; for the .cs stdcall and ANSI imports of
        "Colvane".
"""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import colvane  # noqa: E402

# Argument names that are words of the languages get names of their own.
RENAMED = {"out": "result", "len": "length"}
# Every argument is 4 bytes on 32-bit Windows: strings and outputs go as
# pointers, ints as Long. A char * output is a String the caller has sized;
# VBA passes an ANSI copy and reads it back after the call.
WRITTEN = {
    "const char *": ("ByVal {} As String", "string {}"),
    "char *": ("ByVal {} As String", "StringBuilder {}"),
    "int *": ("ByRef {} As Long", "out int {}"),
    "float *": ("ByRef {} As Single", "out float {}"),
    "double *": ("ByRef {} As Double", "out double {}"),
    "int": ("ByVal {} As Long", "int {}"),
}


def declared_exports(h):
    names = [e.name for e in colvane.exports() if e.name != "DllMain"]
    for name in names:
        if name not in h.prototypes:
            colvane.fail(f"colvane.h has no prototype for the export {name}")
        if h.prototypes[name][0] != "int":
            colvane.fail(f"colvane.h: {name} returns '{h.prototypes[name][0]}', not int")
    return names


def arguments(h, name, language):
    written = []
    for ctype, argument in h.prototypes[name][1]:
        if ctype not in WRITTEN:
            colvane.fail(f"colvane.h: {name}: no VBA and C# type for '{ctype}'")
        written.append(WRITTEN[ctype][language].format(RENAMED.get(argument, argument)))
    return ", ".join(written)


def bas_lines(h):
    const = "".join(f"Public Const {n} As Long = {v}\n" for n, v in h.constants)
    declare = [f'Function {n} Lib "Colvane.dll" ({arguments(h, n, 0)}) As Long\n' for n in declared_exports(h)]
    vba7 = "".join("Public Declare PtrSafe " + d for d in declare)
    vb6 = "".join("Public Declare " + d for d in declare)
    return [(r"(?m)^(Public Const .*\n)+", const), (r"(?s)#If VBA7 Then\n.*?#End If\n", f"#If VBA7 Then\n{vba7}#Else\n{vb6}#End If\n")]


def cs_lines(h):
    const = "".join(f"    public const int {n} = {v};\n" for n, v in h.constants)
    imports = "".join(
        '    [DllImport("Colvane", CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]\n'
        f"    public static extern int {n}({arguments(h, n, 1)});\n\n"
        for n in declared_exports(h))
    return [(r"(?m)^(    public const int .*\n)+", const), (r"(?m)^(    \[DllImport.*\n    public static extern .*\n\n)+", imports)]


def generated(path, text, h):
    """text with its generated lines written afresh."""
    for pattern, lines in (bas_lines if path.suffix == ".bas" else cs_lines)(h):
        text, n = re.subn(pattern, lambda _: lines, text, count=1)
        if n != 1:
            colvane.fail(f"{path}: no lines matching {pattern} to write")
    return text


# What each C type must become, read apart from the generator: the VBA passing
# and type, the C# type.
EXPECTED = {
    "const char *": ("ByVal String", "string"),
    "char *": ("ByVal String", "StringBuilder"),
    "int *": ("ByRef Long", "out int"),
    "float *": ("ByRef Single", "out float"),
    "double *": ("ByRef Double", "out double"),
    "int": ("ByVal Long", "int"),
}
EIGHT_BYTES = {"ByVal Double", "ByVal Currency", "ByVal LongLong", "ByVal Date", "double", "long", "ulong", "decimal"}
WRAPPERS = {
    ".bas": [(f"ColvaneField(ByVal record As String, ByVal n As Long, ByRef status As Long) As String", "CSV_sget"),
             ("ColvaneTabField(ByVal record As String, ByVal n As Long, ByRef status As Long) As String", "TAB_sget"),
             ("ColvaneFixedField(ByVal record As String, ByVal pos As Long, ByVal length As Long, ByRef status As Long) As String", "FL_sget")],
    ".cs": [("Field(string record, int n, out int status)", "CSV_sget"),
            ("TabField(string record, int n, out int status)", "TAB_sget"),
            ("FixedField(string record, int pos, int length, out int status)", "FL_sget")],
}


def check_declarations(where, declared, language, h, bytes_of, names, faults):
    """declared: [(name, result, [passing and type of each argument])]."""
    if [d[0] for d in declared] != names:
        faults.append(f"{where}: declares {' '.join(d[0] for d in declared)}\n    exports.txt less DllMain: {' '.join(names)}")
    for name, result, got in declared:
        if name not in h.prototypes:
            continue
        want = [EXPECTED.get(t, (f"(no mapping for the C type {t})",) * 2)[language] for t, _ in h.prototypes[name][1]]
        if result != ("Long", "int")[language] or h.prototypes[name][0] != "int":
            faults.append(f"{where}: {name} returns {result}, the header's {h.prototypes[name][0]}")
        if len(got) != len(want):
            faults.append(f"{where}: {name} takes {len(got)} arguments, colvane.h {len(want)}")
            continue
        for position, (g, w) in enumerate(zip(got, want), 1):
            if g != w:
                faults.append(f"{where}: {name} argument {position} is '{g}', the header's wants '{w}'")
        pushed = sum(8 if g in EIGHT_BYTES else 4 for g in got)
        if pushed != bytes_of[name]:
            faults.append(f"{where}: {name} pushes {pushed} bytes on 32-bit Windows, exports.txt says {bytes_of[name]}")


def check_bas(path, raw, h, bytes_of, names, faults):
    if re.search(rb"\r(?!\n)|(?<!\r)\n", raw):
        faults.append(f"{path}: a line ends otherwise than in CRLF")
    if any(b > 127 for b in raw):
        faults.append(f"{path}: holds bytes above 127")
    text = raw.decode("latin-1").replace("\r\n", "\n")
    if not text.startswith('Attribute VB_Name = "Colvane"\n'):
        faults.append(f'{path}: does not start with the line Attribute VB_Name = "Colvane"')
    directives = re.findall(r"(?m)^#.*$", text)
    if directives != ["#If VBA7 Then", "#Else", "#End If"]:
        faults.append(f"{path}: the conditional lines are {directives}, not one #If VBA7 Then, #Else, #End If")
        return text
    vba7, vb6 = re.search(r"\n#If VBA7 Then\n(.*)\n#Else\n(.*)\n#End If\n", text, re.S).groups()
    if text.count("Declare ") != (vba7 + vb6).count("Declare "):
        faults.append(f"{path}: Declare statements outside #If VBA7")
    if vba7.replace("Declare PtrSafe Function", "Declare Function") != vb6:
        faults.append(f"{path}: the #If VBA7 branches declare different functions, arguments or results")
    for branch, lines, ptrsafe in (("VBA7", vba7, "PtrSafe "), ("VB6", vb6, "")):
        declared = []
        for line in lines.split("\n"):
            m = re.fullmatch(rf'Public Declare {ptrsafe}Function (\w+) Lib "Colvane\.dll" \(([^)]*)\) As (\w+)', line)
            if not m:
                faults.append(f"{path}, {branch} branch: not a Declare {ptrsafe}Function of Colvane.dll: {line}")
                continue
            got = []
            for argument in filter(None, m[2].split(", ")):
                a = re.fullmatch(r"(?:(ByVal|ByRef) )?[A-Za-z_]\w* As (\w+)", argument)
                got.append(f"{a[1] or 'ByRef'} {a[2]}" if a else f"(unreadable: {argument})")
            declared.append((m[1], m[3], got))
        check_declarations(f"{path}, {branch} branch", declared, 0, h, bytes_of, names, faults)
    return text


def check_cs(path, raw, h, bytes_of, names, faults):
    text = raw.decode("utf-8").replace("\r\n", "\n")
    attributes = re.findall(r"\[DllImport[^]]*\]", text)
    externs = re.findall(r"extern [^;]*", text)
    if len(attributes) != len(externs):
        faults.append(f"{path}: {len(attributes)} DllImport attributes for {len(externs)} extern methods")
    for a in attributes:
        for want, what in (('^\\[DllImport\\("Colvane", ', 'does not import from "Colvane"'),
                           (r"[(,] CallingConvention = CallingConvention\.StdCall[,)]", "not stdcall"),
                           (r"[(,] CharSet = CharSet\.Ansi[,)]", "strings not ANSI")):
            if not re.search(want, a):
                faults.append(f"{path}: {what}: {a}")
    imports = re.findall(r"\[DllImport[^]]*\]\n *public static extern (\w+) (\w+)\(([^)]*)\);", text)
    if len(imports) != len(externs):
        faults.append(f"{path}: {len(externs)} extern methods, {len(imports)} of them public static right below a DllImport")
    declared = [(name, result, [re.sub(r" @?[A-Za-z_]\w*$", "", a) for a in filter(None, args.split(", "))])
                for result, name, args in imports]
    check_declarations(path, declared, 1, h, bytes_of, names, faults)
    return text


def check(path, h, faults):
    raw = path.read_bytes()
    text = raw.decode("latin-1").replace("\r\n", "\n")
    if generated(path, text, h) != text:
        faults.append(f"{path}: its generated lines are not what scripts/declarations.py writes: run it")
    bytes_of = {e.name: e.bytes for e in colvane.exports()}
    names = [e.name for e in colvane.exports() if e.name != "DllMain"]
    bas = path.suffix == ".bas"
    text = (check_bas if bas else check_cs)(path, raw, h, bytes_of, names, faults)
    const = r"Public Const ([A-Z_]+) As Long = (-?[0-9]+)" if bas else r"public const int ([A-Z_]+) = (-?[0-9]+)"
    if len(h.constants) != 8:
        faults.append(f"colvane.h: expected 7 statuses and COLVANE_CSV_VERSION, found {h.constants}")
    if sorted(re.findall(const, text)) != sorted(h.constants):
        faults.append(f"{path}: the constants are {re.findall(const, text)}, colvane.h has {h.constants}")
    for signature, export in WRAPPERS[path.suffix]:
        s = re.escape(signature)
        body = (rf"\nPublic Function {s}\n([^\n]*\n)*?    status = {export}\(record, [^\n]*\n([^\n]*\n)*?End Function\n" if bas
                else rf"\n    public static string {s}\n    {{\n[^}}]*status = {export}\(record, [^}}]*}}\n")
        if not re.search(body, text):
            faults.append(f"{path}: no wrapper {signature} that calls {export}")


def main(argv):
    h = colvane.header()
    committed = [colvane.ROOT / "bindings" / "Colvane.bas", colvane.ROOT / "bindings" / "Colvane.cs"]
    if argv[:1] != ["--check"]:
        for path in committed:
            text = path.read_bytes().decode("latin-1").replace("\r\n", "\n")
            text = generated(path, text, h)
            path.write_bytes((text.replace("\n", "\r\n") if path.suffix == ".bas" else text).encode("latin-1"))
        return 0
    faults = []
    files = [Path(f) for f in argv[1:]] or committed
    for path in files:
        check(path, h, faults)
    return colvane.report("The declarations disagree with colvane.h or exports.txt", faults,
                          f"declarations: {len(declared_exports(h))} exports (DllMain left out) agree with colvane.h in {', '.join(map(str, files))}")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
