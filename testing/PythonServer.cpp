/*
 * Starts a Python script as a child process and blocks until its first line of output yields a
 * port number.
 */
#include "testing/PythonServer.h"

#include <QFile>

quint16 StartPythonServer(QProcess &process, const char *script, const QStringList &args, const char *what,
                          std::string &error)
{
    // Debian's python3 before whatever else is first on the path.
    process.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", QStringList{"-c", script} + args);
    if (!process.waitForStarted(10000)) {
        error = "python3 did not start";
        return 0;
    }
    // Output can arrive in pieces, and the 20 seconds start again with each piece.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(20000)) {
            error =
                std::string("the ") + what + " server did not start: " + process.readAllStandardError().toStdString();
            return 0;
        }
    }
    // toUInt gives 0 for a line that is no number.
    const quint16 port = static_cast<quint16>(process.readLine().trimmed().toUInt());
    if (port == 0)
        error = std::string("the ") + what + " server named no port";
    return port;
}
