// The catalogue tests' fixture: the component started against the reference
// host, a private configuration (HOME and the XDG folders), and what the
// tests compare texts with.
#ifndef PDFSETTINGS_TESTS_CATALOGUE_CATALOGUE_FIXTURE_H
#define PDFSETTINGS_TESTS_CATALOGUE_CATALOGUE_FIXTURE_H

#include <string>

#include "catalogue/shared_text.h"
#include "common/started_on_host.h"
#include "common/temp_config_env.h"
#include "common/wide_text.h"

namespace catalogue_test {

class CatalogueTest : public test_support::StartedOnHost {
protected:
    test_support::TempConfigEnv env;
};

// The text as UTF-8, for messages and comparisons.
inline std::string Utf8(const PDFSettingsImpl::SharedText& text) {
    std::u16string units;
    for (uint32_t i = 0; i < text.UnitCount(); ++i) units.push_back(text.UnitAt(i));
    return test_support::Utf8FromWide(units.data(), units.size());
}

inline PDFSettingsImpl::SharedText Text(const std::string& utf8) {
    return PDFSettingsImpl::SharedText::FromUtf8(utf8.c_str());
}

}  // namespace catalogue_test

#endif
