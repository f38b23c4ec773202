// The editor's page: its HTML, CSS and JavaScript modules, compiled into the
// tool from tools/pdfsettings/editor/page at build time.
#ifndef PDFSETTINGS_EDITOR_PAGE_FILES_H
#define PDFSETTINGS_EDITOR_PAGE_FILES_H

#include <cstddef>
#include <string>

namespace pdfsettings_tool {

struct PageFile {
    const char* name;  // file name, as the page asks for it after '/'
    const char* bytes;
    size_t size;
};

// The page file of that name, or nullptr.
const PageFile* FindPageFile(const std::string& name);

}  // namespace pdfsettings_tool

#endif
