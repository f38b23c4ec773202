#include "catalogue/file_mgmt.h"

namespace PDFSettingsImpl {

FileMgmt::FileMgmt(const SettingsDataStore& store) : impl_(new FileMgmt_Win(store)) {}

FileMgmt::~FileMgmt() {
    delete impl_;
}

FileMgmt_Win::~FileMgmt_Win() = default;

CPOSArray FileMgmt_Win::GetSettingsList(int32_t depth, const char* subkeyName) {
    CPOSDict cloakTable = store_.GetCloakSettings();
    CPOSArray overrides = store_.GetNameOverrides(subkeyName);
    SettingsListContext context(CPOSArray::New(), std::move(overrides), std::move(cloakTable));
    context.SetWritable(0);
    AppendDirectory(store_.GetSharedDirectory(), depth, context);
    context.SetWritable(1);
    AppendDirectory(store_.GetUserDirectory(), depth, context);
    return context.Result();
}

}  // namespace PDFSettingsImpl
