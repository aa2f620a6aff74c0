// The names the programs' file-name tests give their documents (and those documents' folders): letters the Windows
// code page lacks (Cyrillic; Chinese and Japanese), accented letters it holds, blanks and an ampersand; each with
// the form a link keeps it in in a document.
#pragma once

namespace testing_support {

struct FileNameCase {
    const char *kind;
    const char *name;   // UTF-8, as a file of this machine is named
    const char *stored; // the same name in a link's address
};

inline constexpr FileNameCase kFileNameCases[] = {
    {"Cyrillic", "My Garden книга", "My Garden %D0%BA%D0%BD%D0%B8%D0%B3%D0%B0"},
    {"Chinese and Japanese", "庭の本", "%E5%BA%AD%E3%81%AE%E6%9C%AC"},
    {"accented", "Jard\u00edn d'\u00e9t\u00e9", "Jard\xEDn d'\xE9t\xE9"},
    {"blanks and an ampersand", "my  garden & book", "my  garden & book"},
};

} // namespace testing_support
