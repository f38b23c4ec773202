// The frame around every procedure the component registers with the broker.
//
// No exception may leave a registered procedure: the host is C and cannot
// catch it. Each one runs its work inside RunEntryPoint, which reports what
// was caught exactly once and answers the procedure's failure value:
//
//   KOVContainer GetSettingsEntry(KOVContainer settings) noexcept {
//       return RunEntryPoint<KOVContainer>(nullptr, [&] { ...; return dict.HandOver(); });
//   }
//
// A standard exception is reported with the text its what() answers,
// anything else as "unknown KOV error".
#ifndef PDFSETTINGS_INTERFACE_ENTRY_POINT_FRAME_H
#define PDFSETTINGS_INTERFACE_ENTRY_POINT_FRAME_H

namespace PDFSettingsImpl {

// Reports the exception being handled; to be called only inside a catch
// handler.
void ReportCurrentException() noexcept;

template <typename Answer, typename Work>
Answer RunEntryPoint(Answer failure, Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        ReportCurrentException();
    }
    return failure;
}

}  // namespace PDFSettingsImpl

#endif
