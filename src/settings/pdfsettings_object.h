// The settings object behind every "PDFSettingsInterface" container.
//
// It owns one settings dictionary, a share of the schema text it was made
// with and, once it is tied to a file, that file's path and last-write time.
// The entry points make the objects with new (the broker's Alloc) and the
// container's release procedure deletes them:
//
//   PDFSettingsObject* fromDict = new PDFSettingsObject(dict, schema);
//   PDFSettingsStream* fromStream = new PDFSettingsStream(stream, schema);
//   PDFSettingsFile* fromFile = new PDFSettingsFile(path, schema);
//   CPOSArray findings = fromFile->SetSettings(changes);   // kept only when valid
//   CKOVError written = fromFile->Write(otherPath);        // empty on success
//
// The dictionary that GetSettings answers is the object's own: changes that
// the host makes to it are changes to the settings. Changing the settings
// never makes an object dirty; only its file changing on disk does.
#ifndef PDFSETTINGS_SETTINGS_PDFSETTINGS_OBJECT_H
#define PDFSETTINGS_SETTINGS_PDFSETTINGS_OBJECT_H

#include "catalogue/file_mgmt_util.h"
#include "catalogue/shared_text.h"
#include "frame/kov_client_base.h"
#include "frame/stream_client.h"
#include "pos/pos_array.h"
#include "pos/pos_dict.h"
#include "settings/shared_schema_text.h"

namespace PDFSettingsImpl {

class PDFSettingsObject : public KOV_T_NMT::CKOVClientBase {
public:
    // Holds a reference to the settings, unvalidated, and shares the schema
    // text with every object of equal text (none stands for an empty text).
    // The schema is not parsed here.
    PDFSettingsObject(const CPOSDict& settings, const char* schema);
    PDFSettingsObject(const PDFSettingsObject&) = delete;
    PDFSettingsObject& operator=(const PDFSettingsObject&) = delete;
    // Frees the time stamp, the path, its hold on the schema text and the
    // settings, in that order.
    virtual ~PDFSettingsObject();

    // Whether the file on disk changed since the object last read or wrote
    // it; true while the object has no file. Raises the time-stamp error
    // when the file is gone.
    virtual bool IsDirty();
    // Writes the settings as joboptions text to path, leaving the file as it
    // was on any failure. Answers an empty error on success, after which the
    // object follows that file; otherwise CPDFSettingsError "Error" (2) when
    // the file cannot be written, "PDFSettingsObject::Write" (8) for every
    // other failure, and path and time stamp stay as they were. Never raises.
    virtual KOV_T_NMT::CKOVError Write(const SharedText& path);

    // The settings dictionary itself, shared.
    const CPOSDict& GetSettings() const { return settings_; }
    // The settings as joboptions text in a new memory stream at its start;
    // empty when the settings could not be written.
    KOV_T_NMT::CKOVStreamClient GetJobOptionsData();
    // Puts every key of changes into a copy of the settings; the copy
    // becomes the settings only when it validates. The findings either way.
    CPOSArray SetSettings(const CPOSDict& changes);
    CPOSArray IsPDFSettingsValid() const;
    CPOSArray Validate(const CPOSDict& settings) const;

    const SharedText& Path() const { return path_; }
    const TimeStamp& Stamp() const { return timeStamp_; }
    const char* SchemaText() const { return schema_.Text(); }

protected:
    // Ties the object to a file it has just read or written; raises (and
    // changes nothing) when the path cannot be held.
    void FollowFile(const SharedText& path, TimeStamp&& stamp);

private:
    // Destroyed in reverse order: the time stamp first, the settings last.
    CPOSDict settings_;
    SharedSchemaText schema_;
    SharedText path_;
    TimeStamp timeStamp_;
};

// Settings read from a host stream of joboptions text. The object holds the
// stream for its whole life and never reads it again.
class PDFSettingsStream : public PDFSettingsObject {
public:
    // Reads the stream from its start; a reader failure raises and nothing
    // is made.
    PDFSettingsStream(const KOV_T_NMT::CKOVStreamClient& stream, const char* schema);
    // Releases the stream, then the rest.
    ~PDFSettingsStream() override;

private:
    KOV_T_NMT::CKOVStreamClient stream_;
};

// Settings read from a joboptions file, tied to it from the start.
class PDFSettingsFile : public PDFSettingsStream {
public:
    // Reads the whole file ("Error", number 2, when it cannot be read), then
    // takes its path and current last-write time.
    PDFSettingsFile(const SharedText& path, const char* schema);
};

}  // namespace PDFSettingsImpl

#endif
