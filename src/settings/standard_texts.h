// The standard settings schema and the default settings, both in the object
// model's text notation, held as constant data.
//
// The schema maps each type name to its definition; its type "PDFSettings"
// declares every key a settings dictionary may hold. The default settings
// give a value for most of those keys, in the schema's order. Their one text
// value, PDFXRegistryName, is written as a ( ) text, which the notation reads
// as a string: a host that wants settings which validate turns it into a
// literal string first.
//
//   const char* const* texts = PDFSettingsGetStandardTexts();
//   // texts[0]: the schema, texts[1]: the default settings, texts[2]: nullptr
//
// Nothing in the component reads the default settings.
#ifndef PDFSETTINGS_SETTINGS_STANDARD_TEXTS_H
#define PDFSETTINGS_SETTINGS_STANDARD_TEXTS_H

#include "frame/component_export.h"

namespace PDFSettingsImpl {

extern const char kStandardSchemaText[];
extern const char kDefaultSettingsText[];

// The schema text, the default settings text, then a null pointer.
extern const char* const kStandardTexts[3];

}  // namespace PDFSettingsImpl

extern "C" {
PDFSETTINGS_EXPORT const char* const* PDFSettingsGetStandardTexts(void);
}

#endif
