#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# What a new user reads stays usable: the README and docs/reference.md install from the same
# build directory, name both pkg-config files and the remedies for a shared install, their
# CMake lines link what a program on the layer's forms needs, and every public member of
# the control that its header declares (apart from the overrides of the layer's virtuals)
# is documented in docs/reference.md.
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

# Public members of TMirxRotationBtn, and the free functions after it.
header = (root / "control/mirxRotationBtn.h").read_text()
body = header[header.index("class MIRX_CONTROL_EXPORT TMirxRotationBtn"):]
members = set()
public = False
for line in body.splitlines():
    stripped = line.strip()
    if re.match(r"(public|protected|private):", stripped):
        public = stripped.startswith("public")
        continue
    if line.startswith("};"):
        public = True  # what follows the class is the header's free functions
        continue
    if not public or stripped.startswith("//") or "override" in stripped:
        continue
    m = re.match(r"(?:static |explicit |virtual |MIRX_CONTROL_EXPORT )*[\w:<>,*& ]*?\b(\w+)\(",
                 stripped)
    if m and m.group(1) not in ("TMirxRotationBtn", "operator"):
        members.add(m.group(1))
def documented(member):
    names = [member]
    # A setter is documented with its property (the reference states the naming rule).
    if re.match(r"set[A-Z]", member):
        prop = member[3:]
        names += [prop, prop[0].lower() + prop[1:]]
    return any(re.search(r"`[^`]*\b" + n + r"\b", reference) for n in names)


missing = sorted(m for m in members if not documented(m))
if missing:
    faults.append("docs/reference.md does not document TMirxRotationBtn's " + ", ".join(missing))

for fault in faults:
    print("docs check:", fault, file=sys.stderr)
sys.exit(1 if faults else 0)
