# Writes a header that holds the text of INPUT as a constant named NAME (cmake -P script).
#   cmake -DINPUT=<file> -DOUTPUT=<header> -DNAME=<identifier> -P EmbedText.cmake
file(READ "${INPUT}" text)
if(text MATCHES "\\)embedded_text\"")
    message(FATAL_ERROR "${INPUT} contains the raw-string delimiter")
endif()
file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT}; do not edit.\n#pragma once\n\n"
    "inline constexpr char ${NAME}[] = R\"embedded_text(${text})embedded_text\";\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
