#include "interface/entry_point_frame.h"

#include <exception>

#include "frame/kov_broker.h"

namespace PDFSettingsImpl {

void ReportCurrentException() noexcept {
    // Rethrowing the handled exception is the only portable way to tell a
    // standard exception from anything else once it was caught by "...".
    try {
        throw;
    } catch (const std::exception& error) {
        KOV_T_NMT::ReportError(error.what());
    } catch (...) {
        KOV_T_NMT::ReportError("unknown KOV error");
    }
}

}  // namespace PDFSettingsImpl
