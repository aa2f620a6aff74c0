// The security alert mail on the wire: the programs' SMTP client on a worker thread, the mail's header values
// made single lines and the alert picture attached, the result handed back on the GUI thread. A mail server whose
// certificate no authority vouches for is trusted where a user is there to answer (the mail settings' test mail),
// never from an alert.
#pragma once

#include "camera/motion/SecurityMode.h"
#include "camera/profiles/CertificateTrust.h"
#include "foundation/SmtpClient.h"

#include <functional>
#include <string>

namespace cam {

// The mail as the client sends it: sender and recipient both the recipient, CR and LF dropped from every header
// value, the picture (when named and readable) as "image/jpeg" under its own file name. False with the reason
// when the picture cannot be read.
bool MakeAlertMail(const TAlertMail &alert, net::SmtpMail &mail, std::string &error);

// How a mail went: sent, or why not; when no authority vouched for the server's certificate and it was not the
// one trusted, Refusal names it (its Fingerprint is "" otherwise).
struct TMailOutcome {
    bool Sent = false;
    std::string Error;
    TCertificateRefusal Refusal;
};

// Starts sending on a worker thread; Done comes on the GUI thread. False with the reason when the mail cannot be
// made.
bool StartMail(const TAlertMail &alert, std::function<void(const TMailOutcome &outcome)> done, std::string &error);

// The security mode's SendMail: a refused certificate is said in words, with what the user can do about it.
bool SendAlertMail(const TAlertMail &alert, std::function<void(bool ok, const std::string &error)> done);

// The mail settings' "Send Test Mail": a test mail with Alert's server, addresses and log-in, the program's events
// running until it is answered. A certificate refused is offered for trust (a changed one with No as the default)
// and, on Yes, kept in Alert.TrustedCertificate and the mail sent again. The end is told in a box; true when the
// mail went.
bool SendTestMail(TAlertMail &alert);

} // namespace cam
