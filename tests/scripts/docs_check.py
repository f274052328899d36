#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# What a new user reads stays usable: the README and docs/reference.md install from the same
# build directory, name both pkg-config files and the remedies for a shared install, their
# CMake lines link what a program on the layer's forms needs, and every public member that
# the control's and the Qt widget's headers declare (apart from overrides) is documented in
# docs/reference.md.
# Usage: docs_check.py <source-dir>
import re
import sys
from pathlib import Path

root = Path(sys.argv[1])
readme = (root / "README.md").read_text()
reference = (root / "docs/reference.md").read_text()
faults = []


def install_dirs(text):
    return set(re.findall(r"cmake --install (\S+)", text))


if not install_dirs(readme) or install_dirs(readme) != install_dirs(reference):
    faults.append(f"README installs from {install_dirs(readme)}, reference.md from "
                  f"{install_dirs(reference)}")
for name, text in (("README.md", readme), ("docs/reference.md", reference)):
    for needed in ("mirx.pc", "mirx-widgets.pc", "pkg-config --variable=libdir", "ldconfig"):
        if needed not in text:
            faults.append(f"{name} does not name {needed}")
    for line in re.findall(r"target_link_libraries\([^)]*\)", text):
        if "Mirx::control" in line and "Mirx::qt" not in line:
            faults.append(f"{name}: {line} links the control without the Qt backend")

def public_members(path, class_mark, export_mark):
    """The public members a header declares for its class (and its free functions after the
    class), apart from overrides, constructors and operators."""
    header = (root / path).read_text()
    body = header[header.index(class_mark):]
    members = set()
    public = False
    depth = 0
    for line in body.splitlines():
        stripped = line.strip()
        if re.match(r"(public|protected|private|signals|public slots):", stripped):
            public = stripped.startswith("public")
            continue
        if line.startswith("};"):
            public = True  # what follows the class is the header's free functions
            continue
        if not public or stripped.startswith("//") or "override" in stripped:
            continue
        if stripped.startswith(("Q_PROPERTY", "Q_OBJECT", "using ", "friend ", "class ")):
            continue
        m = re.match(r"(?:static |explicit |virtual |constexpr |" + export_mark +
                     r" )*[\w:<>,*& ]*?\b(\w+)\(", stripped)
        if m:
            members.add(m.group(1))
        else:
            m = re.match(r"static constexpr [\w:<>]+ (\w+) =", stripped)
            if m:
                members.add(m.group(1))
    return members


def documented(member):
    names = [member]
    # A setter is documented with its property (the reference states the naming rule).
    if re.match(r"set[A-Z]", member):
        prop = member[3:]
        names += [prop, prop[0].lower() + prop[1:]]
    # A reset is documented with its property's colour rule (resetNotchColor() and so on).
    if re.match(r"reset[A-Z]", member):
        prop = member[5:]
        names += [prop[0].lower() + prop[1:], "reset"]
    return any(re.search(r"`[^`]*\b" + n + r"\b", reference) for n in names)


for path, class_mark, export_mark, skip in (
        ("control/mirxRotationBtn.h", "class MIRX_CONTROL_EXPORT TMirxRotationBtn",
         "MIRX_CONTROL_EXPORT", {"TMirxRotationBtn", "operator"}),
        ("widgets/ThumbWheel.h", "class MIRX_WIDGETS_EXPORT ThumbWheel", "MIRX_WIDGETS_EXPORT",
         {"operator"})):
    name = class_mark.split()[-1]
    missing = sorted(m for m in public_members(path, class_mark, export_mark) - skip
                     if not documented(m))
    if missing:
        faults.append(f"docs/reference.md does not document {name}'s " + ", ".join(missing))

for fault in faults:
    print("docs check:", fault, file=sys.stderr)
sys.exit(1 if faults else 0)
