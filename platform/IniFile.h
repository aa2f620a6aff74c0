// Profile files with the platform's semantics: "[section]" headers and "key=value" lines; sections and keys are
// found without regard to case; blanks around keys and values are dropped and a value written between matching
// quotes is read without them; the first of two equal keys wins; unknown lines and comments are kept. A read of
// a missing file, section or key gives the default. Every write goes to the file at once, through a temporary
// file renamed over it, and keeps the rest of the file as it was. Keys and values are engine text. Reads parse the
// file once and use that until the file changes (another program's edit is seen at the next read).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace plat {

class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string &fileName() const { return path_; }
    // Permission bits of a file this object creates (default 0644 before the umask). Existing files keep theirs.
    void setCreateMode(mode_t mode) { createMode_ = mode; }
    // A link at the file's name: writes replace the file it names (the default), or, off, the link itself, so a
    // link planted beside a file of secrets never receives them.
    void setFollowsLinks(bool follow) { followLinks_ = follow; }

    std::string readString(std::string_view section, std::string_view ident, std::string_view def = {}) const;
    // Decimal, or "$"/"0x" hexadecimal; the default when the text is not a number.
    int readInteger(std::string_view section, std::string_view ident, int def) const;
    bool readBool(std::string_view section, std::string_view ident, bool def) const;

    // Throws StreamError when the file cannot be written; the file is then unchanged.
    void writeString(std::string_view section, std::string_view ident, std::string_view value);
    void writeInteger(std::string_view section, std::string_view ident, int value);
    void writeBool(std::string_view section, std::string_view ident, bool value);

    // Key names of a section in file order.
    std::vector<std::string> readSection(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>> readSectionValues(std::string_view section) const;
    std::vector<std::string> readSections() const;
    // As the class library has it: a section without keys counts as absent.
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view ident) const;

    void eraseSection(std::string_view section);
    void deleteKey(std::string_view section, std::string_view ident);

private:
    struct Parsed;
    // The file as last read, brought up to date with the file on disk.
    const Parsed &current() const;

    std::string path_;
    mutable std::shared_ptr<Parsed> parsed_;
    mode_t createMode_ = 0644;
    bool followLinks_ = true;
};

} // namespace plat
