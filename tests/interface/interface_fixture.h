// The component started as a host starts it, with a private configuration
// (temporary HOME and XDG folders), the registered procedures at hand, and
// at the end: the component stopped and the host's books at zero.
#ifndef PDFSETTINGS_TESTS_INTERFACE_INTERFACE_FIXTURE_H
#define PDFSETTINGS_TESTS_INTERFACE_INTERFACE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/temp_config_env.h"
#include "host/kovhost.h"
#include "host_side.h"

namespace interface_test {

class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stops the component, expects nothing of the host alive, starts it again.
    void Restart(const std::string& context);

    // The reports since the last call, forgotten afterwards.
    static std::vector<std::string> TakeReports();

    static const char* StandardSchema();
    static std::string SampleText(const std::string& name);
    // A file of that name in the test's own folder, holding bytes.
    std::string PlaceFile(const std::string& name, const std::string& bytes) const;

    // A new settings container (held) from a sample read through a stream.
    host_side::Ref SettingsFromSample(const std::string& name = "Standard") const;

    test_support::TempConfigEnv env_;
    host_side::Procedures procs_;
};

}  // namespace interface_test

#endif
