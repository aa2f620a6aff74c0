// The programs' English texts for a form and how they are looked up: key lines "*" + section + "*" + ident
// (compared without regard to case), each followed by its value line after one leading character. Texts are
// engine text (Windows-1252); language files are read as such.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "''" gives "'", the section sign (167) and "!" give CR LF, two section signs give one, a section sign before
// anything else is dropped.
std::string UnescapeLocalized(std::string_view value);

class TLocalizationText {
public:
    TLocalizationText() = default;
    // Lines are separated by CR, LF or both.
    explicit TLocalizationText(std::string_view text);
    // The unescaped value under "*" + Section + "*" + Ident (the first matching key line); nothing when the key is
    // missing or is the last line.
    std::optional<std::string> Find(std::string_view section, std::string_view ident) const;
    std::string ReadLocalized(std::string_view section, std::string_view ident, const std::string &def) const;
    std::size_t LineCount() const { return lines_.size(); }

private:
    std::vector<std::string> lines_;
};

// A message box's text in English: the messages designed in Italian are looked up in the programs' message
// table (section "msg", the designed text as ident, its line breaks read as blanks); any other text is returned
// as it is.
std::string EnglishMessage(const std::string &text);

// The bytes of a language file, as they are (Windows-1252); empty when it cannot be read.
std::string LoadLocalizationFile(const std::string &path);
