// The sections of the editor's form. The schema declares its settings keys
// in runs by subject (general, then colour, grey and monochrome images,
// fonts, colour management, the PDF/X checks, PostScript handling, and the
// per-application dictionaries last) but names no sections itself, so each
// key of the standard schema is given its section here, and the form shows
// the sections in this order with the keys in the schema's order inside
// each. A key this table does not know lands in "Other keys", never out of
// the form.
#ifndef PDFSETTINGS_EDITOR_KEY_GROUPS_H
#define PDFSETTINGS_EDITOR_KEY_GROUPS_H

#include <string>
#include <vector>

namespace pdfsettings_tool {

struct KeyGroup {
    const char* id;     // in the page: "images", "fonts", ...
    const char* title;  // for people
};

// Every section in the order of the form, "Other keys" last.
const std::vector<KeyGroup>& KeyGroups();

// The id of the section of a top-level settings key.
const char* GroupOfKey(const std::string& key);

}  // namespace pdfsettings_tool

#endif
