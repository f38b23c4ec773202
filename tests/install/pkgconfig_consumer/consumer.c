/* A program linked against an installed pdfsettings through pkg-config. */
#include <stdio.h>

#include "kov/pdfsettings.h"

/* The exported functions, as the library's export table names them. */
int32_t PDFSettingsGetVersion(void);
const char* const* PDFSettingsGetStandardTexts(void);

int main(void) {
    const char* const* texts = PDFSettingsGetStandardTexts();
    if (PDFSettingsGetVersion() != PDFSETTINGS_VERSION) return 1;
    if (texts[0] == NULL || texts[1] == NULL || texts[2] != NULL) return 1;
    printf("pdfsettings %d\n", PDFSettingsGetVersion());
    return 0;
}
