// The application's activation as a main window hears it: a switch to another program deactivates the program,
// coming back activates it (both programs install it on their main window).
#pragma once

class QObject;
class TMainFormServices;

namespace appshared {

// Calls Form.AppDeActivate when the program stops being the active one and Form.AppActivate when it becomes it
// again, for as long as Owner lives.
void WatchApplicationState(QObject &owner, TMainFormServices &form);

} // namespace appshared
