#include "settings/pdfsettings_object.h"

#include <cstring>
#include <memory>
#include <utility>

#include "frame/kov_broker.h"
#include "joboptions/pdfsettings_parser.h"
#include "settings/settings_file_io.h"
#include "settings/settings_validation.h"

namespace PDFSettingsImpl {

namespace {

CPOSDict ReadSettings(KOV_T_NMT::CKOVStreamClient stream) {
    const std::unique_ptr<PDFSettingsParser> parser(new PDFSettingsParser(stream));
    return parser->Dict();
}

KOV_T_NMT::CKOVStreamClient WriteSettings(CPOSDict settings) {
    const std::unique_ptr<PDFSettingsParser> parser(new PDFSettingsParser(settings));
    return parser->Stream();
}

KOV_T_NMT::CKOVStreamClient StreamOverFile(const SharedText& path) {
    const KOV_T_NMT::CKOVSharedBuffer bytes = ReadSettingsFile(path);
    return KOV_T_NMT::CKOVStreamClient::NewPositionableBufferStream(bytes);
}

// The whole text of a writer's stream. An empty text means that writing the
// settings failed.
KOV_T_NMT::CKOVSharedBuffer TextOf(KOV_T_NMT::CKOVStreamClient& stream) {
    stream.Seek(0, KOV_SEEK_END);
    const int64_t length = stream.Mark();
    stream.Seek(0, KOV_SEEK_START);
    if (length <= 0 || length > static_cast<int64_t>(UINT32_MAX)) {
        RaiseComponentError("PDFSettingsObject::Write", 8);
    }
    const auto size = static_cast<uint32_t>(length);
    KOV_T_NMT::CKOVSharedBuffer text = KOV_T_NMT::CKOVSharedBuffer::Make(size);
    uint32_t done = 0;
    while (done < size) {
        const uint32_t got = stream.Read(text.Bytes() + done, size - done);
        if (got == 0) RaiseComponentError("PDFSettingsObject::Write", 8);
        done += got;
    }
    return text;
}

// The error that Write answers for a failure that is not the component's
// own. Should even that error not be made, the broker's out-of-memory error
// stands in: an empty answer would read as success.
KOV_T_NMT::CKOVError WriteFailure() noexcept {
    try {
        CPDFSettingsError error("PDFSettingsObject::Write", 8);
        if (!error.IsEmpty()) return error;
    } catch (...) {
    }
    return KOV_T_NMT::CoreError(1);
}

}  // namespace

PDFSettingsObject::PDFSettingsObject(const CPOSDict& settings, const char* schema)
    : settings_(settings), schema_(schema) {}

PDFSettingsObject::~PDFSettingsObject() = default;

bool PDFSettingsObject::IsDirty() {
    if (timeStamp_.IsEmpty()) return true;
    const TimeStamp now = FileMgmtUtil::GetTimeStamp(path_);
    return !now.SameAs(timeStamp_);
}

KOV_T_NMT::CKOVError PDFSettingsObject::Write(const SharedText& path) {
    try {
        // Everything that can fail comes before the file is replaced: once
        // it is, Write reports success.
        SharedText written = path;
        TimeStamp stamp;
        {
            KOV_T_NMT::CKOVStreamClient stream = WriteSettings(settings_);
            const KOV_T_NMT::CKOVSharedBuffer text = TextOf(stream);
            stamp = ReplaceSettingsFile(written, text.Bytes(), text.Size());
        }
        path_ = std::move(written);
        timeStamp_ = std::move(stamp);
        return KOV_T_NMT::CKOVError();
    } catch (const CPDFSettingsError& error) {
        if (!error.IsEmpty()) return error;
        return WriteFailure();
    } catch (...) {
        return WriteFailure();
    }
}

KOV_T_NMT::CKOVStreamClient PDFSettingsObject::GetJobOptionsData() {
    return WriteSettings(settings_);
}

CPOSArray PDFSettingsObject::SetSettings(const CPOSDict& changes) {
    CPOSDict merged;
    CPOSArray findings = MergeSettings(schema_, settings_, changes, merged);
    if (!merged.IsEmpty()) settings_ = std::move(merged);
    return findings;
}

CPOSArray PDFSettingsObject::IsPDFSettingsValid() const {
    return Validate(settings_);
}

CPOSArray PDFSettingsObject::Validate(const CPOSDict& settings) const {
    return ValidateSettings(schema_, settings);
}

void PDFSettingsObject::FollowFile(const SharedText& path, TimeStamp&& stamp) {
    // The copy is the step that can fail; it comes before anything changes.
    SharedText held = path;
    path_ = std::move(held);
    timeStamp_ = std::move(stamp);
}

PDFSettingsStream::PDFSettingsStream(const KOV_T_NMT::CKOVStreamClient& stream, const char* schema)
    : PDFSettingsObject(ReadSettings(stream), schema), stream_(stream) {}

PDFSettingsStream::~PDFSettingsStream() = default;

PDFSettingsFile::PDFSettingsFile(const SharedText& path, const char* schema)
    : PDFSettingsStream(StreamOverFile(path), schema) {
    FollowFile(path, FileMgmtUtil::GetTimeStamp(path));
}

}  // namespace PDFSettingsImpl
