// A document's own temporary folder (made with mkdtemp, open to nobody else, emptied when the document is cleared
// and removed with it), where the files of its file objects and an untitled document's page-password store are
// kept. The folder is checked at every use: when what stands at its path is no longer a private folder of ours, a
// new one is made and the password store moves with it.
#pragma once

#include <string>
#include <string_view>

class TVekPrivateFolder {
public:
    TVekPrivateFolder() = default;
    // Removes the folder when it is still ours.
    ~TVekPrivateFolder();
    TVekPrivateFolder(const TVekPrivateFolder &) = delete;
    TVekPrivateFolder &operator=(const TVekPrivateFolder &) = delete;

    const std::string &TempFolder();
    // True when `path` lies inside the temporary folder, while that is private: only such files named by objects
    // are read or deleted.
    bool OwnsTempFile(const std::string &path);
    // A path in the temporary folder for a file of that name (each byte of a broken UTF-8 sequence made "_") that
    // no file there has yet.
    std::string TempFileName(const std::string &name);
    // The page-password store; an untitled document's lies in the temporary folder and moves with it.
    const std::string &PasswordStoreName();
    void SetPasswordStoreName(std::string path) { passwordStore_ = std::move(path); }
    // Deletes what the folder holds; the folder stays.
    void Empty();

private:
    std::string tempFolder_;
    std::string passwordStore_;
};

// A file name from a document as a safe name inside a folder of ours: its last part, "file" for none.
std::string SafeFileName(std::string_view name);
// A random number below `limit` in `digits` lowercase hexadecimal digits, from the engine's random source.
std::string RandomLowHex(unsigned limit, int digits);
