// The option store: every setting of the writer (and, with its own program key, of the reader) is a text value
// in the current user's registry below the program key, in the section "options" or in named sections. Absent
// values read as empty text; each caller applies its own default.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs Write, a change to the settings store (the registry). One that fails (a full or read-only disk, a store too
// large to read, which is left as it is) is told once a run, by Tell (else in a message box), and the program goes
// on: no setting is worth ending the program for, with whatever the user has not saved yet. True when written.
bool WriteSettings(const std::function<void()> &write,
                   const std::function<void(const std::string &why)> &tell = nullptr);

void WriteOption(const std::string &name, const std::string &value);
// Numbers are stored as their whole decimal text.
void WriteOptionInt(const std::string &name, int value);
std::string ReadOption(const std::string &name);

// Sections are subkeys of the program key; a section name may hold "\" to address a deeper key ("ext\.bmp").
void WriteWriterKey(const std::string &section, const std::string &name, const std::string &value);
void WriteWriterKeyInt(const std::string &section, const std::string &name, int value);
std::string ReadWriterKey(const std::string &section, const std::string &name);
// Replaces the contents of `list` with the subkey names of the section (unchanged when it cannot be opened).
void ListWriterKeys(const std::string &section, std::vector<std::string> &list);
// Deletes the section with everything in it; a missing section is silent.
void DeleteWriterKey(const std::string &section);

// Any key of the current user ("\SOFTWARE\Corvane\PellioRD\"): empty for an absent value, "notfound" when the
// key can be neither opened nor created.
std::string RegReadString(const std::string &key, const std::string &name);
void RegWriteString(const std::string &key, const std::string &name, const std::string &value);
// Path ends with the value's name. Reads (result the text) or writes (result empty). A key that cannot be opened
// is reported to the user; a path without "\" or ending with one does nothing.
std::string RegPathString(const std::string &path, const std::string &value, bool read);

// The file-type table in the section "ext": one subkey per extension with "comp" (a kind number) and "appPath".
int GetFileTypeKind(const std::string &extension, int def);
std::string GetFileTypeApp(const std::string &extension);
