// The screenshot check's hook in both programs: with the environment variable set to a PNG path, the window is
// written as a picture once it has settled and the program ends.
#pragma once

class QWidget;

// Does nothing while Variable is unset; the window must outlive the event loop.
void SnapshotOnRequest(QWidget &window, const char *variable);
