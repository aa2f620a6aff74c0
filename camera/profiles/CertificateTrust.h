// The words about a server's certificate that no authority of this computer vouches for, one set for the uploads
// and the alert mail: the question that offers to trust it where a user is there to answer (a first certificate, or
// one that differs from the certificate trusted before, whose question defaults to No), and what an upload or a mail
// that cannot ask says instead.
#pragma once

#include "platform/Prompter.h"

#include <string>

namespace cam {

struct TCertificateRefusal {
    std::string Host;        // the server as the settings name it
    std::string Fingerprint; // SHA-256 of the certificate the server offered, "AB:CD:..."
    std::string Trusted;     // the fingerprint trusted for the server before; "" when none was
    // "server" for an upload's, "mail server" for the alert mail's.
    std::string Kind = "server";
    // The server offered another certificate than the one the user trusted for it.
    bool Changed() const { return !Trusted.empty(); }
};

// "Untrusted Certificate" for a first certificate; "Changed Certificate", with both fingerprints, what a change can
// mean and No as its default, for another one. Yes trusts Fingerprint.
plat::MessageRequest TrustQuestion(const TCertificateRefusal &refusal);

// Whole sentences for the events: the certificate is not trusted (with its fingerprint), or it has changed since it
// was trusted (with both fingerprints and what that can mean). `why` is the TLS library's reason, kept in brackets.
std::string RefusalWords(const TCertificateRefusal &refusal, const std::string &why);

} // namespace cam
