#include "settings/writability_check.h"

#include "joboptions/joboptions_writability.h"
#include "pos/pos_values.h"

namespace PDFSettingsImpl {
namespace {

class FindingsOfUnwritable final : public UnwritableVisitor {
public:
    explicit FindingsOfUnwritable(CPOSArray& findings) : findings_(findings) {}

    void Found(const KOVText& path, const WriteFault& fault) override {
        CPOSDict entry = CPOSDict::New();
        entry.Put("Key", CPOSString::New(path.c_str()));
        entry.Put("ErrorMsg", CPOSString::New(FaultMessage(fault).c_str()));
        findings_.Append(entry);
    }

private:
    CPOSArray& findings_;
};

}  // namespace

void AppendWritabilityFindings(const CPOSDict& settings, CPOSArray& findings) {
    FindingsOfUnwritable visitor(findings);
    FindUnwritable(settings, visitor);
}

}  // namespace PDFSettingsImpl
