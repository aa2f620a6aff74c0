// The folder picker: the prompter's folder dialog, started at Directory, which takes the folder chosen.
#pragma once

#include <string>

class TPathDialog {
public:
    std::string Directory;  // start folder and result (UTF-8)
    std::string StatusText; // shown as the dialog's caption
    // True when a folder was chosen; Directory is unchanged otherwise.
    bool Execute();
};
