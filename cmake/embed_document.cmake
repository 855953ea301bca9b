# The build step behind vel_embed_document (EmbedDocument.cmake): writes OUTPUT, a C++
# source holding the bytes of INPUT and the accessor NAMESPACE::FUNCTION. SHOWN is the
# input's path as the generated comment names it.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${SHOWN} at build time; do not edit.
#include <string_view>

namespace ${NAMESPACE} {
namespace {
// A trailing zero keeps the array non-empty even for an empty document.
constexpr unsigned char document_bytes[] = {
${bytes}0x00};
}  // namespace

std::string_view ${FUNCTION}() {
    return {reinterpret_cast<const char*>(document_bytes), sizeof document_bytes - 1};
}

}  // namespace ${NAMESPACE}
")
