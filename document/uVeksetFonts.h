// The metrics of a font as the window system gives them, apart from the rest of the document so that a program
// that only opens and reads documents (`document_core`) does not need Qt's GUI module; the `document` library
// defines it.
#pragma once

#include "document/uVekset.h"

#include <string>

// The metrics of the font of that name (Windows-1252) at the size a canvas starts with, 8 points at the screen's 96
// pixels per inch, through the window system's fonts; false without a GUI application.
bool GetTextMetrics(const std::string &fontName, TVekTextMetrics &metrics);
