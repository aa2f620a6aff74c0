// What only the writer adds to the converters: the prefix of exported file names, and the text converter's import
// of clipboard text (installed into the services by InstallTextImport).
#pragma once

#include "convert/uVektoTxt.h"

#include <string>

// The prefix of exported file names: the converter's own when set, else the document's.
std::string GetExportPrefix(const TVekconv &converter);
void InstallTextImport();
