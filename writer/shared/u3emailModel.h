// The mail settings dialog's logic: the outgoing SMTP server and the sender's address a page's form button needs
// to send mail, kept in the options "smtp1" and "email1".
#pragma once

#include <string>

class TEmailModel {
public:
    std::string Esmtp; // "smtp1"
    std::string Email; // "email1"

    // Fills both from the options.
    void FormShow();
    // Stores both as they are (empty stores empty).
    void Button1Click();
};
