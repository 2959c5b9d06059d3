#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the README's snippets in reading order, as a new user would.

    python3 tests/readme.py [--with-test] [--keep]

The source tree (its tracked and new, not ignored, files) is copied into a
temporary folder, which stands for a fresh clone, and HOME points to another,
so that the install prefix of the README ($HOME/opt/colvane) is temporary and
nothing outside the two is written; no step needs root. The README's fenced
blocks become one bash script, run in the copy with -e -u -o pipefail:

- an `sh` block runs as it stands;
- a `c`, `cpp`, `cmake` or `python` block is a file: the paragraph before it
  ends with its name in backquotes and a colon (... `example.c`:), and the file is
  written into the folder the script is in at that point;
- a paragraph after an `sh` block that starts with prints `...` names text the
  block's output must hold.

`cmake --workflow --preset test` is left out (CI runs it as a step of its own;
--with-test runs it too). --keep leaves the temporary folders in place.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
FILE_LANGS = {"c", "cpp", "cmake", "python"}
SKIPPED = "cmake --workflow --preset test"


def blocks(text):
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
            sys.exit(f"README.md:{start + 1}: the block is not closed")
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


def script(text, with_test):
    parts = []
    checks = []
    for n, (lang, body, before, after, line) in enumerate(blocks(text)):
        if lang in FILE_LANGS:
            m = re.search(r"`([\w./-]+)`:$", before.strip())
            if not m:
                sys.exit(f"README.md:{line}: a {lang} block needs its file name before it (`name`:)")
            name = m.group(1)
            parts.append(f"echo '@@ README.md:{line}: writing {name}'")
            parts.append(f"cat > {name} <<'README_EOF'\n{body}\nREADME_EOF")
        elif lang == "sh":
            if not with_test:
                body = "\n".join(
                    "true # left out: " + l if l.split("#")[0].strip() == SKIPPED else l
                    for l in body.split("\n")
                )
            parts.append(f"echo '@@ README.md:{line}: running'\necho '@@begin {n}'")
            # Each command line stops the script when it fails: set -e alone lets
            # the failure of the first command of "a && b" pass.
            for k, command in enumerate(body.replace("\\\n", " ").split("\n")):
                if command.split("#")[0].strip():
                    where = f"README.md:{line + 1 + k}"
                    parts.append(f"{command}\n[ $? -eq 0 ] || {{ echo '{where}: failed'; exit 1; }}")
            parts.append(f"echo '@@end {n}'")
            m = re.match(r"^prints `([^`]+)`", after.strip())
            if m:
                checks.append((n, line, m.group(1)))
        else:
            sys.exit(f"README.md:{line}: a block of language '{lang}' is neither run nor written")
    return "\n".join(parts) + "\n", checks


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
    with_test = "--with-test" in sys.argv
    keep = "--keep" in sys.argv
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        text = f.read()
    body, checks = script(text, with_test)
    work = tempfile.mkdtemp(prefix="colvane-readme.")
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
    print(f"readme: {len(blocks(text))} blocks of README.md, run in {clone} with HOME={home}",
          flush=True)
    proc = subprocess.Popen(["bash", path], cwd=clone, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    output = {}
    current = None
    for l in proc.stdout:
        m = re.match(r"^@@(begin|end) (\d+)$", l.rstrip("\n"))
        if m:
            current = int(m.group(2)) if m.group(1) == "begin" else None
            continue
        sys.stdout.write(l)
        sys.stdout.flush()
        if current is not None:
            output[current] = output.get(current, "") + l
    rc = proc.wait()
    failed = rc != 0
    if failed:
        print(f"readme: the script stopped with status {rc}")
    else:
        for n, line, want in checks:
            if want not in output.get(n, ""):
                print(f"readme: README.md:{line}: the block did not print `{want}`")
                failed = True
    if keep:
        print(f"readme: kept {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    if failed:
        sys.exit(1)
    print(f"readme: every snippet ran; {len(checks)} printed what the README says")


if __name__ == "__main__":
    main()
