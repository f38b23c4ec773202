# Writes OUTPUT, a C++ source holding every file of FILES as bytes, found by
# its name through FindPageFile (page_files.h). FILES is separated by '|'.
string(REPLACE "|" ";" FILES "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char kFile${index}[] = {\n${bytes}0};\n")
  string(APPEND table "    {\"${name}\", reinterpret_cast<const char*>(kFile${index}), ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new
"// Generated from the editor's page files; do not edit.
#include \"page_files.h\"

#include <cstring>

namespace pdfsettings_tool {
namespace {
${body}
const PageFile kFiles[] = {
${table}};
}  // namespace

const PageFile* FindPageFile(const std::string& name) {
    for (const PageFile& file : kFiles) {
        if (name == file.name) return &file;
    }
    return nullptr;
}

}  // namespace pdfsettings_tool
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
