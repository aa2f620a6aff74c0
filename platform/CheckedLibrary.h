// Opening a shared library that the user put somewhere (an add-in) without trusting its bytes: the dynamic loader
// maps the parts a library names and reads them with no check of the file's size, so a library cut short (a copy
// that did not finish) ends the program with SIGBUS inside dlopen. The file is read first: an ELF header of this
// program's kind, and every part the loader maps lying inside the file. It is loaded only when it passes, and kept
// only when the file loaded is still the one read.
#pragma once

#include <string>

namespace plat {

// Why the open file `fd` cannot be loaded as a library of this program, said of the file ("is empty", "is cut
// short: ..."), or "" when it can.
std::string LibraryUnfit(int fd);

// dlopen (RTLD_NOW | RTLD_LOCAL) of `path` once LibraryUnfit finds nothing wrong; null with the reason in Why
// otherwise, said of the file as above ("cannot be loaded: <the loader's message>" when the loader refuses it).
void *OpenCheckedLibrary(const std::string &path, std::string &why);

} // namespace plat
