#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Checks the includes of the libraries' sources against the order written in ARCHITECTURE.md
# ("Include order"): a file may include a file of its own module (its header or source of the
# same name) or of a module on an earlier line, never one on its own line or a later one, so no
# include runs back up and no two modules include each other. The lines of "Includes still
# running up" are the only exceptions, and each must still exist. Project headers are named as
# <mirx/...>; Qt is included only under platform/qt/ and widgets/. The tests' headless backend
# includes nothing above the backend's interface, and ARCHITECTURE.md's list of platform/'s
# files names each file and what it includes.
# Usage: check-includes.py [source-dir]
import fnmatch
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
LIBRARY_DIRS = ("platform", "control", "widgets")
PROGRAM_DIRS = ("demo", "examples", "tests", "bench", "fuzz")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">]+)[">]', re.M)
QT_HEADER = re.compile(r"^Q[A-Za-z]*(/|$)")


def fenced_block(text, heading):
    """The lines of the first fenced block after the heading line, without comments."""
    at = text.find(heading)
    if at < 0:
        sys.exit(f"check-includes: ARCHITECTURE.md has no '{heading}'")
    start = text.index("```", at)
    start = text.index("\n", start) + 1
    end = text.index("```", start)
    lines = []
    for line in text[start:end].splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            lines.append(line)
    return lines


architecture = (root / "ARCHITECTURE.md").read_text()
order = [line.split() for line in fenced_block(architecture, "### Include order")]
exceptions = set()
for line in fenced_block(architecture, "### Includes still running up"):
    source, arrow, target = line.partition("->")
    exceptions.add((source.strip(), target.strip()))


def rank_of(module):
    for rank, patterns in enumerate(order):
        if any(fnmatch.fnmatchcase(module, p) for p in patterns):
            return rank
    return None


errors = []
edges = {}
for path in sorted(p for d in LIBRARY_DIRS for p in (root / d).rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    name = path.relative_to(root).as_posix()
    module = name.rsplit(".", 1)[0]
    rank = rank_of(module)
    if rank is None:
        errors.append(f"{name}: its module {module} has no place in the include order")
        continue
    text = path.read_text()
    for match in INCLUDE.finditer(text):
        quote, header = match.groups()
        line = text.count("\n", 0, match.start()) + 1
        where = f"{name}:{line}"
        if QT_HEADER.match(header) and not (name.startswith("platform/qt/") or
                                            name.startswith("widgets/")):
            errors.append(f"{where}: Qt ({header}) outside platform/qt/ and widgets/")
        project = header.split("/", 1)[0] in LIBRARY_DIRS
        if project or header.startswith("mirx/"):
            if project:
                header = "mirx/" + header
            if quote == '"':
                errors.append(f'{where}: "{match.group(2)}" is named <{header}>')
        if not header.startswith("mirx/") or header.count("/") < 2:
            continue  # not ours, or a generated header (export marks, the version)
        target = header[len("mirx/"):].rsplit(".", 1)[0]
        if target == module:
            continue
        target_rank = rank_of(target)
        edges.setdefault(module, set()).add(target)
        if (module, target) in exceptions:
            continue
        if target_rank is None:
            errors.append(f"{where}: {header} has no place in the include order")
        elif target_rank >= rank:
            errors.append(f"{where}: {module} includes {target}, which is not below it")

# The programs on the libraries may name their own files as they like, the libraries' headers
# only as <mirx/...>.
for path in sorted(p for d in PROGRAM_DIRS for p in (root / d).rglob("*")):
    if path.suffix not in (".h", ".cpp", ".in"):
        continue
    text = path.read_text()
    for match in INCLUDE.finditer(text):
        quote, header = match.groups()
        if quote == '"' and (header.split("/", 1)[0] in LIBRARY_DIRS or header.startswith("mirx/")):
            line = text.count("\n", 0, match.start()) + 1
            name = path.relative_to(root).as_posix()
            mirx = header if header.startswith("mirx/") else "mirx/" + header
            errors.append(f'{name}:{line}: "{header}" is named <{mirx}>')

# The tests' headless backend shows that a second backend needs nothing above the backend's
# interface: of the project's headers it names only the seam's, the canvas, the input
# vocabulary and the types below them.
SEAM_ONLY = "tests/support/HeadlessBackend"
SEAM_HEADERS = ("platform/backend/*", "platform/Graphics", "platform/InputTypes",
                "platform/Types")
for path in sorted((root / "tests" / "support").glob("HeadlessBackend.*")):
    text = path.read_text()
    name = path.relative_to(root).as_posix()
    for match in INCLUDE.finditer(text):
        header = match.group(2)
        target = header.rsplit(".", 1)[0]
        if target.startswith("mirx/"):
            target = target[len("mirx/"):]
        elif target != SEAM_ONLY and not header.startswith(("tests/",) + LIBRARY_DIRS):
            continue  # not ours
        if target == SEAM_ONLY or any(fnmatch.fnmatchcase(target, p) for p in SEAM_HEADERS):
            continue
        line = text.count("\n", 0, match.start()) + 1
        errors.append(f"{name}:{line}: the headless backend includes {header}, above the "
                      "backend's interface")

# ARCHITECTURE.md's "platform/, file by file" names every file of platform/ once, and each
# entry ends by naming the project headers its files include ("Includes `Graphics`,
# `backend/Backend`." or "Includes nothing of ours."), as the files do.
FILE_LIST = "### `platform/`, file by file"
at = architecture.find(FILE_LIST)
if at < 0:
    errors.append(f"ARCHITECTURE.md: no '{FILE_LIST}'")
else:
    section = architecture[at + len(FILE_LIST):]
    section = section[:section.find("\n#")] if "\n#" in section else section
    entries = re.split(r"^- ", section, flags=re.M)[1:]
    platform_dir = root / "platform"
    listed = {}
    for entry in entries:
        head, dash, rest = entry.partition(" — ")
        files = re.findall(r"`([^`]+)`", head)
        includes = re.split(r"\bIncludes\s+", rest)
        if not dash or not files or len(includes) < 2:
            errors.append(f"ARCHITECTURE.md: the entry '{entry.strip()[:60]}' is not "
                          "'- `file`, ... — job. Includes `module`, ...'")
            continue
        named = set() if includes[-1].startswith("nothing of ours") else set(
            re.findall(r"`([^`]+)`", includes[-1]))
        own = {f.rsplit(".", 1)[0] for f in files}
        used = set()
        for f in files:
            if f in listed:
                errors.append(f"ARCHITECTURE.md: platform/{f} is listed twice")
            listed[f] = True
            path = platform_dir / f
            if not path.is_file():
                errors.append(f"ARCHITECTURE.md: platform/{f} is listed but does not exist")
                continue
            for match in INCLUDE.finditer(path.read_text()):
                header = match.group(2)
                if header.startswith("mirx/platform/"):
                    used.add(header[len("mirx/platform/"):].rsplit(".", 1)[0])
        used -= own
        if used != named:
            errors.append(f"ARCHITECTURE.md: the entry of {', '.join(files)} names the includes "
                          f"{sorted(named)}; the files include {sorted(used)}")
    for path in sorted(platform_dir.rglob("*")):
        if path.suffix in (".h", ".cpp"):
            name = path.relative_to(platform_dir).as_posix()
            if name not in listed:
                errors.append(f"ARCHITECTURE.md: platform/{name} is not in '{FILE_LIST}'")

for source, target in sorted(exceptions):
    if target not in edges.get(source, ()):
        errors.append(f"ARCHITECTURE.md: '{source} -> {target}' no longer runs up; remove the line")

for error in errors:
    print(error, file=sys.stderr)
if errors:
    sys.exit(f"check-includes: {len(errors)} include(s) against ARCHITECTURE.md's order")
print("check-includes: every include follows ARCHITECTURE.md's order")
