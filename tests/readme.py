#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the README's snippets in reading order, as a new user would, then the
snippets of docs/*.md, and checks the install that the README makes.

    python3 tests/readme.py [--with-test] [--keep]

The source tree (its tracked and new, not ignored, files) is copied into a
temporary folder, which stands for a fresh clone, and HOME points to another,
so that the install prefix of the README ($HOME/opt/colvane) is temporary and
nothing outside the two is written; no step needs root. The fenced blocks
become one bash script, run in the copy with -e -u -o pipefail:

- an `sh` block runs as it stands;
- a `c`, `cpp`, `cmake`, `python`, `csharp` or `xml` block is a file: the
  paragraph before it ends with its name in backquotes and a colon (...
  `example.c`:), and the file is written into the folder the script is in at
  that point;
- a paragraph after an `sh` block that starts with prints `...` names text the
  block's output must hold.

The README's blocks run in the copy's top folder, each document's of docs/ in
a folder of its own under HOME, after the README's, so that they find its
install. In docs/ a command whose program is not at hand (mcs, mono) is left
out and said so, a C block is also compiled on its own (docs/windows.md's with
the MinGW-w64 compilers, where present), and a `vb` block is not checked (no
VBA here). After the script, every file under the README's install prefix must
be one that the README's list under "Installing" names (a path, or a folder
ending in /).

`cmake --workflow --preset test` is left out (CI runs it as a step of its own;
--with-test runs it too), and so are the Windows workflows of docs/windows.md,
which CI runs as steps too. --keep leaves the temporary folders in place.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
FILE_LANGS = {"c", "cpp", "cmake", "python", "csharp", "xml"}
# Workflows that CI runs as steps of their own: the README's test command and
# the Windows workflows of docs/windows.md.
SKIPPED = {"cmake --workflow --preset test", "cmake --workflow --preset windows-x86",
           "cmake --workflow --preset windows-x64"}
# The compilers that a document's C blocks are compiled with on their own.
DOC_COMPILERS = {"docs/windows.md": ["i686-w64-mingw32-gcc", "x86_64-w64-mingw32-gcc"]}
UNCHECKED = {"vb": "no VBA or VB6 here"}


def blocks(text, name="README.md"):
    """(language, body, paragraph before, paragraph after, line number) per fenced block."""
    lines = text.split("\n")
    out = []
    i = 0
    while i < len(lines):
        m = re.match(r"^```(\w*)\s*$", lines[i])
        if not m:
            i += 1
            continue
        lang, start = m.group(1), i
        j = i + 1
        while j < len(lines) and lines[j].strip() != "```":
            j += 1
        if j == len(lines):
            sys.exit(f"{name}:{start + 1}: the block is not closed")
        body = "\n".join(lines[i + 1 : j])
        k = start - 1
        while k >= 0 and not lines[k].strip():
            k -= 1
        before = []
        while k >= 0 and lines[k].strip() and not lines[k].startswith("```"):
            before.insert(0, lines[k])
            k -= 1
        k = j + 1
        while k < len(lines) and not lines[k].strip():
            k += 1
        after = []
        while k < len(lines) and lines[k].strip() and not lines[k].startswith("```"):
            after.append(lines[k])
            k += 1
        out.append((lang, body, " ".join(before), " ".join(after), start + 1))
        i = j + 1
    return out


def program_of(command):
    """The program a command line starts with, past any VAR=value words."""
    for word in command.split():
        if not re.match(r"^\w+=", word):
            return word
    return ""


def script(name, text, with_test, checks):
    """The bash lines that run document name's blocks; adds its prints checks."""
    doc = name != "README.md"
    parts = []
    for n, (lang, body, before, after, line) in enumerate(blocks(text, name)):
        where = f"{name}:{line}"
        key = f"{name}:{n}"
        if lang in FILE_LANGS:
            m = re.search(r"`([\w./-]+)`:$", before.strip())
            if not m:
                sys.exit(f"{where}: a {lang} block needs its file name before it (`name`:)")
            file = m.group(1)
            parts.append(f"echo '@@ {where}: writing {file}'")
            parts.append(f"cat > {file} <<'README_EOF'\n{body}\nREADME_EOF")
            if doc and lang == "c":
                for cc in DOC_COMPILERS.get(name, ["cc"]):
                    if shutil.which(cc):
                        parts.append(f"echo '@@ {where}: {cc} -c {file}'\n"
                                     f"{cc} -Wall -Wextra -Werror -I\"$CLONE/include\" -c {file} "
                                     f"-o /dev/null || {{ echo '{where}: {cc} failed'; exit 1; }}")
                    else:
                        parts.append(f"echo '@@ {where}: not compiled, no {cc}'")
        elif lang == "sh":
            parts.append(f"echo '@@ {where}: running'\necho '@@begin {key}'")
            # Each command line stops the script when it fails: set -e alone lets
            # the failure of the first command of "a && b" pass.
            for k, command in enumerate(body.replace("\\\n", " ").split("\n")):
                bare = command.split("#")[0].strip()
                if not bare:
                    continue
                at = f"{name}:{line + 1 + k}"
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
                checks.append((key, where, m.group(1)))
        elif lang in UNCHECKED:
            parts.append(f"echo '@@ {where}: a {lang} block, not checked: {UNCHECKED[lang]}'")
        else:
            sys.exit(f"{where}: a block of language '{lang}' is neither run nor written")
    return "\n".join(parts) + "\n"


def documents():
    """README.md, then every Markdown file of docs/, each with its text."""
    names = ["README.md"] + sorted(
        "docs/" + f for f in os.listdir(os.path.join(SOURCE, "docs")) if f.endswith(".md"))
    for name in names:
        with open(os.path.join(SOURCE, name), encoding="utf-8") as f:
            yield name, f.read()


def install_list(readme):
    """The README's install prefix (under HOME) and the paths its list names."""
    section = readme.split("\n## Installing\n", 1)[1].split("\n## ", 1)[0]
    prefix = re.search(r"`\$HOME/([^`]+)`", section).group(1)
    listed = []
    for item in re.findall(r"^- (.*(?:\n  .*)*)", section, re.M):
        head = item.split(":", 1)[0]
        listed += re.findall(r"`([\w.+-]+(?:/[\w.+-]*)+)`", head)
    return prefix, listed


def unlisted(prefix, listed):
    """Problems with the install under prefix against the listed paths."""
    problems = []
    if not os.path.isdir(prefix):
        return [f"no install in {prefix}"]
    found = []
    for root, dirs, files in os.walk(prefix):
        for f in files + [d for d in dirs if os.path.islink(os.path.join(root, d))]:
            found.append(os.path.relpath(os.path.join(root, f), prefix))
    for path in sorted(found):
        if not any(path == l or (l.endswith("/") and path.startswith(l)) for l in listed):
            problems.append(f"installed, but not in the README's list: {path}")
    for l in listed:
        if not any(path == l or (l.endswith("/") and path.startswith(l)) for path in found):
            problems.append(f"in the README's list, but not installed: {l}")
    return problems


def copy_tree(dest):
    try:
        files = subprocess.run(
            ["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
            check=True, capture_output=True).stdout.decode().split("\0")
    except (OSError, subprocess.CalledProcessError):
        shutil.copytree(SOURCE, dest, symlinks=True, ignore=shutil.ignore_patterns("build", ".git"))
        return
    for f in filter(None, files):
        src = os.path.join(SOURCE, f)
        if not os.path.lexists(src):
            continue  # deleted in the work tree
        os.makedirs(os.path.dirname(os.path.join(dest, f)), exist_ok=True)
        shutil.copy2(src, os.path.join(dest, f), follow_symlinks=False)


def main():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0].replace("\n", " "),
        epilog="\n\n".join(__doc__.split("\n\n")[2:]),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--with-test", action="store_true",
                        help="also run `cmake --workflow --preset test`")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folders")
    args = parser.parse_args()

    docs = list(documents())
    checks = []
    body = "CLONE=$PWD\n"
    for name, text in docs:
        if name != "README.md":
            folder = "$HOME/" + name.replace("/", "-").replace(".md", "")
            body += f'cd "$CLONE" && mkdir -p "{folder}" && cd "{folder}"\n'
        body += script(name, text, args.with_test, checks)
    prefix, listed = install_list(docs[0][1])

    work = tempfile.mkdtemp(prefix="colvane-readme.")
    proc = None
    try:
        clone, home = os.path.join(work, "colvane"), os.path.join(work, "home")
        os.makedirs(home)
        copy_tree(clone)
        path = os.path.join(work, "readme.sh")
        with open(path, "w", encoding="utf-8") as f:
            f.write("set -euo pipefail\n" + body)
        env = {k: v for k, v in os.environ.items()
               if k not in ("CMAKE_PREFIX_PATH", "PKG_CONFIG_PATH", "LD_LIBRARY_PATH", "MANPATH",
                            "Colvane_DIR")}
        env["HOME"] = home
        count = sum(len(blocks(text, name)) for name, text in docs)
        print(f"readme: {count} blocks of {', '.join(n for n, _ in docs)}, run in {clone} "
              f"with HOME={home}", flush=True)
        # A session of its own, so that every process of the script can be
        # stopped at once.
        proc = subprocess.Popen(["bash", path], cwd=clone, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, start_new_session=True)
        output = {}
        current = None
        for l in proc.stdout:
            m = re.match(r"^@@(begin|end) (\S+)$", l.rstrip("\n"))
            if m:
                current = m.group(2) if m.group(1) == "begin" else None
                continue
            sys.stdout.write(l)
            sys.stdout.flush()
            if current is not None:
                output[current] = output.get(current, "") + l
        rc = proc.wait()
        proc = None
        failed = rc != 0
        if failed:
            print(f"readme: the script stopped with status {rc}")
        else:
            for key, where, want in checks:
                if want not in output.get(key, ""):
                    print(f"readme: {where}: the block did not print `{want}`")
                    failed = True
            for problem in unlisted(os.path.join(home, prefix), listed):
                print(f"readme: README.md, Installing: {problem}")
                failed = True
        if args.keep:
            print(f"readme: kept {work}")
        if failed:
            sys.exit(1)
        print(f"readme: every snippet ran; {len(checks)} printed what the documents say; "
              f"the install holds what the README lists")
    except BrokenPipeError:
        # The reader of our output went away (| head): stop quietly, clean up.
        sys.stdout = open(os.devnull, "w")
        sys.exit(1)
    finally:
        if proc is not None:
            # Stopped early (a broken pipe, ^C): the script and what it started.
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
