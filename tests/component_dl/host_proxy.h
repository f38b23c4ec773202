// A bootstrap procedure that stands between the component and the reference
// host: it can leave out any procedure, make the unregister counter read 0,
// withhold core error 0, and count the host calls the component makes once
// armed (the releasing procedures, the error report and unregistration).
#ifndef PDFSETTINGS_TESTS_COMPONENT_DL_HOST_PROXY_H
#define PDFSETTINGS_TESTS_COMPONENT_DL_HOST_PROXY_H

#include <map>
#include <set>
#include <string>

#include "kov/kov.h"

namespace proxy {

struct Settings {
    std::set<std::string> omitted;  // "Interface.Method"
    bool zeroCounter = false;
    bool noCoreError0 = false;
};

// Resets the settings and the counts.
void Reset(const Settings& settings = Settings());
KOVProc Bootstrap(const char* interfaceName, const char* methodName, const char* procTypeName);

// Bootstrap look-ups per interface name since the last Reset.
int LookupsOf(const std::string& interfaceName);
int TotalLookups();

// From Arm on, every host call that reaches the proxy is counted.
void Arm();
int CallsSinceArmed();
// Calls of a wrapped procedure ("Error.Release", "KOV.UnregisterInterface", ...).
int Calls(const std::string& name);

}  // namespace proxy

#endif
