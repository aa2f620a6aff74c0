// The one way an address from a document reaches the desktop's opener, from every window that follows links: web,
// FTP and mail addresses (never with attachments) open at once, anything else only after the user agreed to the question naming it.
#pragma once

#include <string>

// Addresses the desktop may open without asking: web, FTP and mail addresses.
bool IsSafeAddress(const std::string &address);
// A mail address without the parameters that would have a mail program attach a file ("attach", "attachment",
// however written): a document must not send the reader's files with one click. Any other address as it is.
std::string WithoutMailAttachments(const std::string &address);
// The question asked before a program link or an unsafe address runs, naming Target as it is (UTF-8, as the
// question is).
std::string ProgramLinkQuestion(const std::string &target);

enum class TDesktopOpen { Opened, Declined, Failed };
// Hands Address (engine text) to the desktop's opener as one argument, asking first unless it is safe.
TDesktopOpen OpenAddressOnDesktop(const std::string &address);
