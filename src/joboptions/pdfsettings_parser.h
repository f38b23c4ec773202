// A settings dictionary paired with its joboptions text.
//
// Made from a stream, the parser reads the text into a dictionary; made from
// a dictionary, it writes the text into a new memory stream. Callers copy
// out the field they need and destroy the parser:
//
//   PDFSettingsImpl::PDFSettingsParser* parser = new PDFSettingsImpl::PDFSettingsParser(stream);
//   CPOSDict settings = parser->Dict();
//   delete parser;
#ifndef PDFSETTINGS_JOBOPTIONS_PDFSETTINGS_PARSER_H
#define PDFSETTINGS_JOBOPTIONS_PDFSETTINGS_PARSER_H

#include "frame/kov_client_base.h"
#include "frame/stream_client.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

class PDFSettingsParser : public KOV_T_NMT::CKOVVirtualClientBase {
public:
    // Reads the stream's joboptions text; the stream is left at its end.
    explicit PDFSettingsParser(KOV_T_NMT::CKOVStreamClient& stream);
    // Writes the dictionary's joboptions text into a new memory stream,
    // positioned at its start (empty when the settings could not be written).
    explicit PDFSettingsParser(CPOSDict& settings);
    ~PDFSettingsParser() override;

    const CPOSDict& Dict() const { return dict_; }
    const KOV_T_NMT::CKOVStreamClient& Stream() const { return stream_; }

private:
    // Destroyed in reverse order: the stream is released before the dictionary.
    CPOSDict dict_;
    KOV_T_NMT::CKOVStreamClient stream_;
};

// A key or a string that cannot be read. It never leaves the reader: the
// dictionary being read drops the entry and goes on.
class PDFSettingsParserException : public KOV_T_NMT::CKOVVirtualClientBase {
public:
    ~PDFSettingsParserException() override;
};

}  // namespace PDFSettingsImpl

#endif
