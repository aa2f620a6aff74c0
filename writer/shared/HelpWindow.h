// Help shown in the running program: the program's help document opens, read-only, in the main window's separate
// window "Help", on the page a dialog names or on its cover page.
#pragma once

#include <string>

class QWidget;
class TFseparato;
class TMainFormServices;

namespace appshared {

// Opens Program's help document on the page made from PageName (empty: the contents) in Main's help window, in
// front of Over (the dialog F1 was pressed in) when one is given. A missing or unreadable document is told in an
// information box; the result is then null.
TFseparato *ShowHelp(TMainFormServices &main, const std::string &program, const std::string &pageName = {},
                     QWidget *over = nullptr);

} // namespace appshared
