// One key of the standard schema as `schema --json KEY` writes it: type,
// category, constraints and default (defined with that command).
#ifndef PDFSETTINGS_EDITOR_SCHEMA_JSON_H
#define PDFSETTINGS_EDITOR_SCHEMA_JSON_H

#include "settings/schema_info.h"
#include "values/value_json.h"

namespace pdfsettings_tool {

Json SchemaKeyJson(const KeyInfo& info);

}  // namespace pdfsettings_tool

#endif
