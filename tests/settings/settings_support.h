// What the settings tests share: a fixture that starts the component's broker
// client against the reference host and proves that each test left nothing
// alive, host values written back in the text notation so that tables can
// state them, and the default settings made ready to validate.
#ifndef PDFSETTINGS_TESTS_SETTINGS_SETTINGS_SUPPORT_H
#define PDFSETTINGS_TESTS_SETTINGS_SETTINGS_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/started_on_host.h"
#include "joboptions/joboptions_support.h"
#include "pos/pos_wrappers.h"

namespace settings_test {

using HostTest = test_support::StartedOnHost;
using test_support::Raised;
using test_support::RaisedBy;

// The value of a text in the notation; the test fails when it does not parse.
CPOSObject Parse(const char* text);
CPOSDict ParseDict(const char* text);

// A value in the notation it was read from: < key value ... >, [ a b ],
// words and numbers as they read, a literal string as (bytes), a
// hexadecimal string as <bytes>, other binary data as bin:Type(bytes).
std::string Notation(const CPOSObject& value);

// The keys of a dictionary in iteration order.
std::vector<std::string> KeysOf(const CPOSDict& dict);

CPOSBinData Literal(const std::string& bytes);

// Streams of bytes, joboptions text read by the component's reader, and
// files read without the component: the joboptions tests' helpers.
using joboptions_test::BytesOf;
using joboptions_test::FileBytes;
using joboptions_test::ReadText;
using joboptions_test::StreamOf;

// The default settings with PDFXRegistryName, their one text, made a
// literal string: settings that validate with no finding.
CPOSDict ValidatableDefaults();

// Findings as (Key, ErrorMsg) pairs.
using Finding = std::pair<std::string, std::string>;
std::vector<Finding> FindingsOf(const CPOSArray& findings);
// The same as "Key: message" lines, for failure output.
std::string Lines(const std::vector<Finding>& findings);

// A fixture file of tests/data/settings.
std::string TestData(const std::string& name);

}  // namespace settings_test

#endif
