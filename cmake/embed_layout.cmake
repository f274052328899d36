# SPDX-License-Identifier: MIT
# Turns a stored layout into a C++ source that holds it as a string.
# Run by mirx_embed_layout() (EmbedLayout.cmake) with INPUT, OUTPUT, NAME and HEADER.
file(READ "${INPUT}" text)
file(WRITE "${OUTPUT}" "// Generated from ${NAME}.layout.\n#include \"${HEADER}\"\n\nconst char* const ${NAME}Layout = R\"layout(${text})layout\";\n")
