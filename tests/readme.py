#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the snippets of README.md, then of docs/*.md, in reading order as a new
user would, in a copy of the source tree (its tracked and new, not ignored,
files) with HOME a temporary folder, so that the README's install prefix is
temporary and nothing else is written; no step needs root. The fenced blocks
become one bash script: an `sh` block runs, each command line stopping it when
it fails; a file block (FILE_LANGS) is written to the file that the paragraph
before it names last (`name`:), and in docs/ a C block is also compiled on its
own; a paragraph after an `sh` block that starts with prints `...` names text
its output must hold; a `vb` block is not checked. The README runs in the
copy's top folder, each docs/ page in a folder of its own under HOME, where a
command whose program is missing (mcs, mono) is left out and said so. Last,
the install must hold just the files the README's "Installing" list names.
CI runs the test and Windows workflows as steps of their own: left out here.

    python3 tests/readme.py [--with-test] [--keep]
--with-test runs `cmake --workflow --preset test` too; --keep keeps the folders.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FILE_LANGS = {"c", "cpp", "cmake", "python", "csharp", "xml"}
SKIPPED = {"cmake --workflow --preset test", "cmake --workflow --preset windows-x86",
           "cmake --workflow --preset windows-x64"}
# The compilers that a document's C blocks are compiled with on their own.
DOC_COMPILERS = {"docs/windows.md": ["i686-w64-mingw32-gcc", "x86_64-w64-mingw32-gcc"]}
UNCHECKED = {"vb": "no VBA or VB6 here"}


def paragraph(lines, k, step):
    """The paragraph that starts at or after (step 1), or ends at or before
    (step -1), line k, blank lines skipped; a fence ends it."""
    while 0 <= k < len(lines) and not lines[k].strip():
        k += step
    found = []
    while 0 <= k < len(lines) and lines[k].strip() and not lines[k].startswith("```"):
        found.append(lines[k])
        k += step
    return " ".join(found[::step])


def blocks(text, name):
    """(language, body, paragraph before, paragraph after, line number) per fenced block."""
    lines, out, i = text.split("\n"), [], 0
    while i < len(lines):
        m = re.match(r"^```(\w*)\s*$", lines[i])
        if not m:
            i += 1
            continue
        j = i + 1
        while j < len(lines) and lines[j].strip() != "```":
            j += 1
        if j == len(lines):
            sys.exit(f"{name}:{i + 1}: the block is not closed")
        out.append((m[1], "\n".join(lines[i + 1 : j]), paragraph(lines, i - 1, -1), paragraph(lines, j + 1, 1), i + 1))
        i = j + 1
    return out


def program_of(command):
    """The program a command line starts with, past any VAR=value words."""
    return next((w for w in command.split() if not re.match(r"^\w+=", w)), "")


def script(name, text, with_test, checks):
    """The bash lines that run document name's blocks; adds its prints checks."""
    doc, parts = name != "README.md", []
    for n, (lang, body, before, after, line) in enumerate(blocks(text, name)):
        where, key = f"{name}:{line}", f"{name}:{n}"
        if lang in FILE_LANGS:
            m = re.search(r"`([\w./-]+)`:$", before.strip())
            if not m:
                sys.exit(f"{where}: a {lang} block needs its file name before it (`name`:)")
            parts += [f"echo '@@ {where}: writing {m[1]}'", f"cat > {m[1]} <<'README_EOF'\n{body}\nREADME_EOF"]
            for cc in DOC_COMPILERS.get(name, ["cc"]) if doc and lang == "c" else []:
                parts.append(f"echo '@@ {where}: {cc} -c {m[1]}'\n{cc} -Wall -Wextra -Werror -I\"$CLONE/include\" -c {m[1]} "
                             f"-o /dev/null || {{ echo '{where}: {cc} failed'; exit 1; }}" if shutil.which(cc)
                             else f"echo '@@ {where}: not compiled, no {cc}'")
        elif lang == "sh":
            parts.append(f"echo '@@ {where}: running'\necho '@@begin {key}'")
            # Each command line stops the script when it fails: set -e alone lets
            # the failure of the first command of "a && b" pass.
            for k, command in enumerate(body.replace("\\\n", " ").split("\n")):
                bare, at = command.split("#")[0].strip(), f"{name}:{line + 1 + k}"
                if not bare:
                    continue
                if bare in SKIPPED and not (with_test and bare == "cmake --workflow --preset test"):
                    parts.append(f"echo '@@ {at}: left out: {bare}'")
                elif doc and not shutil.which(program_of(bare)):
                    parts.append(f"echo '@@ {at}: left out, no {program_of(bare)}'")
                    key = None
                else:
                    parts.append(f"{command}\n[ $? -eq 0 ] || {{ echo '{at}: failed'; exit 1; }}")
            parts.append(f"echo '@@end {name}:{n}'")
            m = re.match(r"^prints `([^`]+)`", after.strip())
            if m and key:
                checks.append((key, where, m[1]))
        elif lang in UNCHECKED:
            parts.append(f"echo '@@ {where}: a {lang} block, not checked: {UNCHECKED[lang]}'")
        else:
            sys.exit(f"{where}: a block of language '{lang}' is neither run nor written")
    return "\n".join(parts) + "\n"


def unlisted(readme, home):
    """What the install under the README's prefix holds that its list under
    "Installing" does not name, and what the list names that it lacks."""
    section = readme.split("\n## Installing\n", 1)[1].split("\n## ", 1)[0]
    prefix = os.path.join(home, re.search(r"`\$HOME/([^`]+)`", section)[1])
    listed = [p for item in re.findall(r"^- (.*(?:\n  .*)*)", section, re.M)
              for p in re.findall(r"`([\w.+-]+(?:/[\w.+-]*)+)`", item.split(":", 1)[0])]
    if not os.path.isdir(prefix):
        return [f"no install in {prefix}"]
    found = [os.path.relpath(os.path.join(root, f), prefix) for root, dirs, files in os.walk(prefix)
             for f in files + [d for d in dirs if os.path.islink(os.path.join(root, d))]]
    def named(path, l): return path == l or (l.endswith("/") and path.startswith(l))
    return ([f"installed, but not in the README's list: {p}" for p in sorted(found) if not any(named(p, l) for l in listed)]
            + [f"in the README's list, but not installed: {l}" for l in listed if not any(named(p, l) for p in found)])


def copy_tree(dest):
    try:
        files = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                               check=True, capture_output=True).stdout.decode().split("\0")
    except (OSError, subprocess.CalledProcessError):
        return shutil.copytree(SOURCE, dest, symlinks=True, ignore=shutil.ignore_patterns("build", ".git"))
    for f in filter(lambda f: f and os.path.lexists(os.path.join(SOURCE, f)), files):  # not deleted in the work tree
        os.makedirs(os.path.dirname(os.path.join(dest, f)), exist_ok=True)
        shutil.copy2(os.path.join(SOURCE, f), os.path.join(dest, f), follow_symlinks=False)


def main(argv):
    if set(argv) - {"--with-test", "--keep"}:
        sys.exit(__doc__)
    names = ["README.md"] + sorted("docs/" + f for f in os.listdir(os.path.join(SOURCE, "docs")) if f.endswith(".md"))
    docs = [(name, open(os.path.join(SOURCE, name), encoding="utf-8").read()) for name in names]
    checks, body = [], "CLONE=$PWD\n"
    for name, text in docs:
        if name != "README.md":
            folder = "$HOME/" + name.replace("/", "-").replace(".md", "")
            body += f'cd "$CLONE" && mkdir -p "{folder}" && cd "{folder}"\n'
        body += script(name, text, "--with-test" in argv, checks)
    work = tempfile.mkdtemp(prefix="colvane-readme.")
    clone, home = os.path.join(work, "colvane"), os.path.join(work, "home")
    proc = None
    try:
        os.makedirs(home)
        copy_tree(clone)
        path = os.path.join(work, "readme.sh")
        with open(path, "w", encoding="utf-8") as f:
            f.write("set -euo pipefail\n" + body)
        env = {k: v for k, v in os.environ.items()
               if k not in ("CMAKE_PREFIX_PATH", "PKG_CONFIG_PATH", "LD_LIBRARY_PATH", "MANPATH", "Colvane_DIR")}
        env["HOME"] = home
        count = sum(len(blocks(text, name)) for name, text in docs)
        print(f"readme: {count} blocks of {', '.join(names)}, run in {clone} with HOME={home}", flush=True)
        # A session of its own, so that every process of the script can be
        # stopped at once.
        proc = subprocess.Popen(["bash", path], cwd=clone, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, start_new_session=True)
        output, current = {}, None
        for l in proc.stdout:
            if m := re.match(r"^@@(begin|end) (\S+)$", l.rstrip("\n")):
                current = m[2] if m[1] == "begin" else None
                continue
            sys.stdout.write(l)
            sys.stdout.flush()
            if current is not None:
                output[current] = output.get(current, "") + l
        rc, proc = proc.wait(), None
        faults = [f"the script stopped with status {rc}"] if rc else (
            [f"{where}: the block did not print `{want}`" for key, where, want in checks if want not in output.get(key, "")]
            + [f"README.md, Installing: {p}" for p in unlisted(docs[0][1], home)])
        print("".join(f"readme: {f}\n" for f in faults) + (f"readme: kept {work}\n" if "--keep" in argv else ""), end="")
        if faults:
            return 1
        print(f"readme: every snippet ran; {len(checks)} printed what the documents say; "
              f"the install holds what the README lists")
        return 0
    except BrokenPipeError:
        # The reader of our output went away (| head): stop quietly, clean up.
        sys.stdout = open(os.devnull, "w")
        return 1
    finally:
        if proc is not None:
            # Stopped early (a broken pipe, ^C): the script and what it started.
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
        if "--keep" not in argv:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
