// The word-processor bridge of the export and import dialogs: a headless office suite converts a whole list of
// files to another format in one run, started with an argument list and a private profile folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QTemporaryDir;

class TWordBridge {
public:
    // Program: the office suite's executable; empty: "soffice" looked up on the search path.
    explicit TWordBridge(std::string program = {});
    ~TWordBridge();

    // True when the program exists and can be started.
    bool Installed() const;
    const std::string &Program() const { return program_; }

    struct Result {
        bool Ok = false;
        // The target files that exist after the run, in the order of the sources.
        std::vector<std::string> Written;
    };
    // Converts every source into Folder as Format ("doc", "rtf"), each named after its source. Ok only when the
    // run ended normally and wrote every file; what it wrote is listed either way.
    Result Convert(const std::vector<std::string> &sources, const std::string &format, const std::string &folder,
                   int timeoutMs = 0) const;

    // The target Convert gives a source.
    static std::string TargetName(const std::string &source, const std::string &format, const std::string &folder);

private:
    std::string program_;
    // The suite's profile, made at the first run and kept for the bridge's life: a fresh profile costs a start.
    mutable std::unique_ptr<QTemporaryDir> profile_;
};

// The one error the dialogs show for a failed run; the stored kind is reset so the next start detects again.
void ReportWordFailure();
