// How a settings file is named: a settings name and the extension.
#ifndef PDFSETTINGS_CATALOGUE_SETTINGS_FILE_NAME_H
#define PDFSETTINGS_CATALOGUE_SETTINGS_FILE_NAME_H

#include <cstdint>

#include "platform/win_api.h"

namespace PDFSettingsImpl {

constexpr WCHAR kSettingsExtension[] = PLATFORM_TEXT(".joboptions");
constexpr uint32_t kSettingsExtensionUnits =
    sizeof kSettingsExtension / sizeof kSettingsExtension[0] - 1;
// What the folder search asks for; the system matches it without regard to case.
constexpr const char kSettingsSearchPattern[] = "*.joboptions";

}  // namespace PDFSettingsImpl

#endif
