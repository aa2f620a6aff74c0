// What only the writer adds to the converters: the text converter's import of clipboard text (installed into
// the services by InstallTextImport).
#pragma once

#include "uVektoTxt.h"

void InstallTextImport();
