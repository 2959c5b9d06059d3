#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The declarations of the exports for VBA and VB6 (bindings/Colvane.bas) and
C# (bindings/Colvane.cs): their constants and their Declare and DllImport
lines come from colvane.h and the export list, the rest is written by hand.

    scripts/declarations.py                    rewrite those lines of both files
    scripts/declarations.py --check [FILE...]  hold each file (default: both,
        or copies as built, shipped or unpacked) to check() below
Both ways, every export but DllMain (the loader's entry) must return int and
push on 32-bit Windows the bytes exports.txt gives.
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
WRAPPERS = {
    ".bas": [("ColvaneField(ByVal record As String, ByVal n As Long, ByRef status As Long) As String", "CSV_sget"),
             ("ColvaneTabField(ByVal record As String, ByVal n As Long, ByRef status As Long) As String", "TAB_sget"),
             ("ColvaneFixedField(ByVal record As String, ByVal pos As Long, ByVal length As Long, ByRef status As Long) As String", "FL_sget")],
    ".cs": [("Field(string record, int n, out int status)", "CSV_sget"),
            ("TabField(string record, int n, out int status)", "TAB_sget"),
            ("FixedField(string record, int pos, int length, out int status)", "FL_sget")],
}


def declared_exports(h):
    """The exports but DllMain, each held to its prototype in the header."""
    names = []
    for e in colvane.exports():
        if e.name == "DllMain":
            continue
        if e.name not in h.prototypes:
            colvane.fail(f"colvane.h has no prototype for the export {e.name}")
        result, args = h.prototypes[e.name]
        if result != "int":
            colvane.fail(f"colvane.h: {e.name} returns '{result}', not int")
        if 4 * len(args) != e.bytes:
            colvane.fail(f"colvane.h: {e.name} pushes {4 * len(args)} bytes on 32-bit Windows, exports.txt says {e.bytes}")
        names.append(e.name)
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


def check(path, h, faults):
    """The generated lines as written here, and no constant, Declare or extern
    outside them; the wrappers; a .bas is an importable module (its name line,
    CRLF, ASCII) with one #If VBA7 block."""
    raw = path.read_bytes()
    text = raw.decode("latin-1").replace("\r\n", "\n")
    if generated(path, text, h) != text:
        faults.append(f"{path}: its generated lines are not what scripts/declarations.py writes: run it")
    bas = path.suffix == ".bas"
    if bas:
        if re.search(rb"\r(?!\n)|(?<!\r)\n", raw):
            faults.append(f"{path}: a line ends otherwise than in CRLF")
        if any(b > 127 for b in raw):
            faults.append(f"{path}: holds bytes above 127")
        if not text.startswith('Attribute VB_Name = "Colvane"\n'):
            faults.append(f'{path}: does not start with the line Attribute VB_Name = "Colvane"')
        directives = re.findall(r"(?m)^#.*$", text)
        if directives != ["#If VBA7 Then", "#Else", "#End If"]:
            faults.append(f"{path}: the conditional lines are {directives}, not one #If VBA7 Then, #Else, #End If")
    # Each generated line matches one of these, and no other line may.
    names = declared_exports(h)
    for pattern, want in ((r"(?m)^Public Declare .*", 2 * len(names)), (r"(?m)^Public Const ", len(h.constants))) if bas else \
            ((r"\[DllImport", len(names)), (r"\bextern ", len(names)), (r"\bconst ", len(h.constants))):
        if len(re.findall(pattern, text)) != want:
            faults.append(f"{path}: {len(re.findall(pattern, text))} lines match {pattern}, the generated ones alone would be {want}")
    if len(h.constants) != 8:
        faults.append(f"colvane.h: expected 7 statuses and COLVANE_CSV_VERSION, found {h.constants}")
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
