// The walk over the settings folders that makes the settings list.
//
// FileMgmt owns the implementation for this system, made over a data store
// that the caller keeps alive for the length of the listing:
//
//   FileMgmt files(*store);
//   CPOSArray list = files.Impl().GetSettingsList(kSettingsSearchDepth, subkeyName);
#ifndef PDFSETTINGS_CATALOGUE_FILE_MGMT_H
#define PDFSETTINGS_CATALOGUE_FILE_MGMT_H

#include <cstdint>

#include "catalogue/file_mgmt_list_context.h"
#include "catalogue/settings_data_store.h"
#include "catalogue/shared_text.h"
#include "frame/kov_client_base.h"
#include "pos/pos_array.h"

namespace PDFSettingsImpl {

// Subfolders below a settings folder that a listing searches.
constexpr int32_t kSettingsSearchDepth = 1;

class IFileMgmt : public KOV_T_NMT::CKOVVirtualClientBase {
public:
    // Every settings file of the shared folder, then of the user's folder.
    virtual CPOSArray GetSettingsList(int32_t depth, const char* subkeyName) = 0;
    // Adds the entries of one folder, and of its subfolders while depth is
    // above 0, to the context's result.
    virtual void AppendDirectory(const SharedText& folder, int32_t depth,
                                 SettingsListContext& context) = 0;
};

class FileMgmtBase : public IFileMgmt {};

class FileMgmt_Win : public FileMgmtBase {
public:
    // Uses the store; does not own it.
    explicit FileMgmt_Win(const SettingsDataStore& store) noexcept : store_(store) {}
    ~FileMgmt_Win() override;

    CPOSArray GetSettingsList(int32_t depth, const char* subkeyName) override;
    void AppendDirectory(const SharedText& folder, int32_t depth,
                         SettingsListContext& context) override;

private:
    const SettingsDataStore& store_;
};

class FileMgmt : public KOV_T_NMT::CKOVVirtualClientBase {
public:
    explicit FileMgmt(const SettingsDataStore& store);
    FileMgmt(const FileMgmt&) = delete;
    FileMgmt& operator=(const FileMgmt&) = delete;
    ~FileMgmt() override;

    IFileMgmt& Impl() const { return *impl_; }

private:
    IFileMgmt* impl_;
};

}  // namespace PDFSettingsImpl

#endif
