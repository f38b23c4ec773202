#include "catalogue/settings_data_store.h"

#include <memory>
#include <utility>

#include "catalogue/file_mgmt_util.h"
#include "frame/kov_exceptions.h"

namespace PDFSettingsImpl {

SettingsDataStore* SettingsDataStore::Create() {
    // The user's folder: the one the user key names, else the default one,
    // made on disk whether or not it was there. The user key is closed again
    // before the administrator key is opened.
    SharedText userFolder;
    {
        const std::unique_ptr<WinRegistryHelper> user(
            new WinRegistryHelper(HKEY_CURRENT_USER, kUserSettingsKey));
        if (!user->GetDirectory(userFolder)) {
            userFolder = FileMgmtUtil::GetDefaultDirectory(kUserSettingsDirectory);
            user->SetDirectory(userFolder);
        }
        FileMgmtUtil::CreateDirectoryPath(userFolder);
    }
    // The shared folder is never made; the administrator key stays open for
    // the listing and the show/hide table, even without a folder value.
    std::unique_ptr<WinRegistryHelper> admin(
        new WinRegistryHelper(HKEY_LOCAL_MACHINE, kAdminSettingsKey));
    SharedText sharedFolder;
    if (!admin->IsOpen() || !admin->GetDirectory(sharedFolder)) {
        sharedFolder = FileMgmtUtil::GetDefaultDirectory(kSharedSettingsDirectory);
    }
    auto* store =
        new SettingsDataStoreImpl(std::move(sharedFolder), std::move(userFolder), admin.get());
    static_cast<void>(admin.release());  // the store owns it now
    return store;
}

SettingsDataStoreImpl::SettingsDataStoreImpl(SharedText sharedFolder, SharedText userFolder,
                                             WinRegistryHelper* registry) noexcept
    : sharedFolder_(std::move(sharedFolder)),
      userFolder_(std::move(userFolder)),
      registry_(registry) {}

// The registry object goes first; the members then release the user folder
// and the shared folder, in that order.
SettingsDataStoreImpl::~SettingsDataStoreImpl() {
    delete registry_;
}

KOVSharedBuff GetDefaultPDFSettingsDirectory() {
    std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
    if (store == nullptr) {
        RaiseComponentError(
            "PDFSettingsObject::GetDefaultPDFSettingsDirectory: Failed to get data store", 7);
    }
    const SharedText userFolder = store->GetUserDirectory();
    store.reset();
    return userFolder.GetBytes(ByteOrder::kBigEndian, true, true).HandOver();
}

}  // namespace PDFSettingsImpl
