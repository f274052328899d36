# SPDX-License-Identifier: MIT
# Turns a stored layout into a C++ source that holds it as a string.
file(READ "${INPUT}" text)
file(WRITE "${OUTPUT}" "// Generated from ${NAME}.layout.\n#include \"demo/Unit1.h\"\n\nconst char* const ${NAME}Layout = R\"layout(${text})layout\";\n")
