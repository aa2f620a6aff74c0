// A pyftpdlib server for the FTP client's tests and benchmark: a python3 process serving a private folder on
// 127.0.0.1, with every command line it reads written to a log the caller can read back.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

class FtpTestServer {
public:
    struct User {
        std::string name, password;
    };
    // How the server misbehaves, for the upload handling's tests.
    struct Options {
        bool epsv = true;
        // RNTO onto a name that exists is refused with 550 (pyftpdlib itself replaces the file).
        bool refuseRenameOntoFile = false;
        // QUIT is never answered.
        bool muteQuit = false;
        // Seconds an idle control connection is kept (0: pyftpdlib's own 300).
        int idleTimeout = 0;
        // Bytes per second data moves at, in chunks of 4 KB (0: no limit).
        int throttle = 0;
        // STOR is refused with 550.
        bool refuseStor = false;
        // STOR makes its file, then answers 452 as a full disk does: the file stays there, empty.
        bool fullDisk = false;
        // An upload's data stops being read after this many bytes, and its transfer never ends (0: never).
        int stallAfter = 0;
        // Offers AUTH TLS with this certificate, and then requires it on the control and the data connections.
        QString certificate, key;
        // The port to listen on (0: any free one), so that another server can take the place of one that ended.
        quint16 port = 0;
        // Names are UTF-8 and FEAT lists UTF8 (pyftpdlib's own way). Without it the server is an older one: FEAT lists
        // no UTF8 and the command lines' bytes are taken one for one as characters (Latin-1), so a name sent in
        // Windows-1252 is the name of the same letters on the served folder, and the log shows the letters of the
        // bytes sent ("USER jürgen" for the byte 0xFC, "USER jÃ¼rgen" for the UTF-8 of ü).
        bool utf8 = true;
        // PWD is answered with these bytes as they stand (a whole 257 line without its line end); empty: as usual.
        std::string pwdReply;
    };
    ~FtpTestServer();
    // Starts the server for Users (all with full rights on the served folder); without EPSV it answers that
    // command as one it does not know. False, with the reason in Error, when it could not start.
    bool start(std::string &error, const std::vector<User> &users, bool epsv = true);
    bool start(std::string &error, const std::vector<User> &users, const Options &options);
    quint16 port() const { return port_; }
    // The folder the users see as "/".
    QString root() const { return dir_.filePath("root"); }
    // The command lines read so far, in order (passwords included).
    std::vector<std::string> commands() const;
    // The command words only ("USER", "STOR", ...).
    std::vector<std::string> verbs() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};
