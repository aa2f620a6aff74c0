// Loopback servers written in Python for the network tests: started with Debian's python3 (where scripts/setup
// installs pyftpdlib and aiosmtpd), each prints the port it listens on as its first line.
#pragma once

#include <QProcess>
#include <QStringList>

#include <string>

// Runs Script with Args in Process and reads the port; 0, with the reason in Error, when the server did not
// start. What names the server (such as "FTP") goes into the reason.
quint16 StartPythonServer(QProcess &process, const char *script, const QStringList &args, const char *what,
                          std::string &error);
