// The settings as JSON with nlohmann-json, the baseline that reading and
// writing settings are measured against: dictionaries as objects, arrays as
// arrays, numbers as numbers, the names true and false as booleans, other
// names as "/Name" and binary data as "Type:bytes".
#ifndef PDFSETTINGS_BENCH_SETTINGS_JSON_H
#define PDFSETTINGS_BENCH_SETTINGS_JSON_H

#include <nlohmann/json.hpp>
#include <string>

#include "pos/pos_wrappers.h"

inline nlohmann::json SettingsToJson(const CPOSObject& value) {
    const CPOSDict dict(value, true);
    if (!dict.IsEmpty()) {
        nlohmann::json object = nlohmann::json::object();
        CPOSDictIterator it(dict);
        for (it.Begin(); !it.IsDone(); it.Next()) {
            object[it.CurKey()] = SettingsToJson(dict.Get(it.CurKey(), false));
        }
        return object;
    }
    const CPOSArray array(value, true);
    if (!array.IsEmpty()) {
        nlohmann::json list = nlohmann::json::array();
        for (uint32_t i = 0; i < array.Count(); ++i) list.push_back(SettingsToJson(array.GetAt(i)));
        return list;
    }
    const CPOSString string(value, true);
    if (!string.IsEmpty()) {
        const std::string text = string.Get();
        if (text == "true") return true;
        if (text == "false") return false;
        return "/" + text;
    }
    const CPOSNumber number(value, true);
    if (!number.IsEmpty()) return number.Get();
    const CPOSBinData data(value, false);
    const std::string bytes(reinterpret_cast<const char*>(data.GetBinData()), data.GetSize());
    return std::string(data.GetTypeName()) + ":" + bytes;
}

#endif
