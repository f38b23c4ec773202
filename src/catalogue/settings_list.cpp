#include "catalogue/settings_list.h"

#include <memory>

#include "catalogue/file_mgmt.h"
#include "catalogue/settings_data_store.h"

namespace PDFSettingsImpl {

KOVContainer GetListofPDFSettings(const char* subkeyName) {
    const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
    if (store == nullptr) {
        RaiseComponentError("PDFSettingsObject::GetListofPDFSettings: Failed to get data store", 7);
    }
    CPOSArray result;
    {
        // The walk is deleted before the store it uses.
        const FileMgmt files(*store);
        result = files.Impl().GetSettingsList(kSettingsSearchDepth, subkeyName);
    }
    return result.HandOver();
}

}  // namespace PDFSettingsImpl
