// The security alert mail on the wire: the programs' SMTP client on a worker thread, the mail's header values
// made single lines and the alert picture attached, the result handed back on the GUI thread.
#pragma once

#include "camera/motion/SecurityMode.h"
#include "foundation/SmtpClient.h"

#include <functional>
#include <string>

namespace cam {

// The mail as the client sends it: sender and recipient both the recipient, CR and LF dropped from every header
// value, the picture (when named and readable) as "image/jpeg" under its own file name. False with the reason
// when the picture cannot be read.
bool MakeAlertMail(const TAlertMail &alert, net::SmtpMail &mail, std::string &error);

// Starts sending on a worker thread; Done comes on the GUI thread. This is the security mode's SendMail.
bool SendAlertMail(const TAlertMail &alert, std::function<void(bool ok, const std::string &error)> done);

} // namespace cam
