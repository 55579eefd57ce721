# Writes a C++ source that registers the bytes of INPUT as the resource NAME of type TYPE.
# Usage: cmake -DNAME=.. -DTYPE=.. -DINPUT=.. -DOUTPUT=.. -P EmbedResource.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
if(size EQUAL 0)
  set(bytes "0")
endif()
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.
#include \"framework/Resources.h\"

namespace {
const unsigned char Data[] = {
${bytes}};
[[maybe_unused]] const bool Registered = (RegisterResource(\"${NAME}\", \"${TYPE}\", Data, ${size}), true);
} // namespace
")
