#include "joboptions/pdfsettings_parser.h"

#include "joboptions/joboptions_reader.h"
#include "joboptions/joboptions_writer.h"

namespace PDFSettingsImpl {

PDFSettingsParser::PDFSettingsParser(KOV_T_NMT::CKOVStreamClient& stream)
    : dict_(Joboptions_To_CPOSDict(stream)), stream_(stream) {}

PDFSettingsParser::PDFSettingsParser(CPOSDict& settings)
    : dict_(settings), stream_(CPOSDict_To_Joboptions(dict_)) {}

PDFSettingsParser::~PDFSettingsParser() = default;

PDFSettingsParserException::~PDFSettingsParserException() = default;

}  // namespace PDFSettingsImpl
