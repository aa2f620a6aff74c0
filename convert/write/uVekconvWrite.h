// What only the writer adds to the converters: the prefix of exported file names, and the text converter's import
// of clipboard text (installed into the services by InstallTextImport).
#pragma once

#if !__has_include(<write/uVekconvWrite.h>)
#error "a writer-only header: only the writer's libraries have convert/ on their include path"
#endif

#include "convert/uVektoTxt.h"

#include <string>

// The prefix of exported file names: the converter's own when set, else the document's.
std::string GetExportPrefix(const TVekconv &converter);
void InstallTextImport();
