# SPDX-License-Identifier: MIT
# Turns a stored layout into a C++ source that holds it as a string.
file(READ "${INPUT}" text)
if(NOT DEFINED HEADER)
  set(HEADER demo/Unit1.h)
endif()
file(WRITE "${OUTPUT}" "// Generated from ${NAME}.layout.\n#include \"${HEADER}\"\n\nconst char* const ${NAME}Layout = R\"layout(${text})layout\";\n")
