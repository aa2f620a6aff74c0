/*
 * Runs an FTP server as a python3 child process, from a script held here as a string, and reads
 * back what clients said to it. Starting turns the options and users into command-line arguments,
 * launches the script and keeps the port it reports. From then on the two sides share only the
 * temporary folder: the script appends each command line to commands.log there, and commands() and
 * verbs() read that file anew on every call. The destructor ends the process before the folder
 * goes.
 */
#include "testing/FtpTestServer.h"

#include "testing/PythonServer.h"

#include <QDir>
#include <QFile>

// Carries over only epsv; the other options keep their defaults.
bool FtpTestServer::start(std::string &error, const std::vector<User> &users, bool epsv)
{
    Options options;
    options.epsv = epsv;
    return start(error, users, options);
}

bool FtpTestServer::start(std::string &error, const std::vector<User> &users, const Options &options)
{
    // The script logs a command before handling it and closes the log each time, so a client that
    // has its reply finds that command in the log. Throttling sleeps after each read for the time
    // its bytes are worth: 4096 bytes at a throttle of 8192 take half a second. Stalling tests the
    // total before each read of up to 512 bytes, so it may take in up to 511 bytes more than
    // stall_after; set after the throttle, its handler replaces that one when both are asked for.
    // The port is printed with a flush, as output to a pipe would otherwise wait in Python's
    // buffer.
    static const char *script = R"(
import logging, os, sys, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_FTPHandler, TLS_DTPHandler, asynchat
from pyftpdlib.servers import FTPServer

logging.disable(logging.CRITICAL)
root, log, epsv = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
refuse_onto, mute_quit = sys.argv[4] == "1", sys.argv[5] == "1"
idle, throttle = int(sys.argv[6]), int(sys.argv[7])
refuse_stor, stall_after = sys.argv[8] == "1", int(sys.argv[9])
cert, key, port = sys.argv[10], sys.argv[11], int(sys.argv[12])
full_disk = sys.argv[13] == "1"
utf8, pwd_reply = sys.argv[14] == "1", bytes.fromhex(sys.argv[15])
authorizer = DummyAuthorizer()
for pair in sys.argv[16:]:
    name, password = pair.split("\t", 1)
    authorizer.add_user(name, password, root, perm="elradfmwMT")

class Handler(TLS_FTPHandler if cert else FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        # Without TLS the server does not know AUTH: the client's try at encryption is left out of the log the
        # tests read, which is the conversation a server without TLS has.
        if cert or cmd != "AUTH":
            with open(log, "a", encoding="utf-8", errors="replace") as f:
                f.write(line + "\n")
        super().pre_process_command(line, cmd, arg)

    def ftp_RNTO(self, path):
        if refuse_onto and self._rnfr and os.path.exists(path):
            self._rnfr = None
            self.respond("550 Will not rename onto an existing file.")
            return
        return super().ftp_RNTO(path)

    def ftp_STOR(self, file, mode="w"):
        if refuse_stor:
            self.respond("550 Not allowed to store here.")
            return
        if full_disk:
            open(file, "wb").close()
            self.respond("452 Insufficient storage space.")
            return
        return super().ftp_STOR(file, mode)

    if not utf8:
        def decode(self, data):
            return data.decode("latin-1")

        def push(self, s):
            asynchat.async_chat.push(self, s.encode("latin-1", "replace"))

        def ftp_FEAT(self, line):
            self.push("211-Features supported:\r\n EPSV\r\n SIZE\r\n")
            self.respond("211 End FEAT.")

    if pwd_reply:
        def ftp_PWD(self, line):
            asynchat.async_chat.push(self, pwd_reply + b"\r\n")

    def ftp_QUIT(self, line):
        if not mute_quit:
            return super().ftp_QUIT(line)

if cert:
    Handler.certfile, Handler.keyfile = cert, key
    Handler.tls_control_required = Handler.tls_data_required = True
Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0  # answer a wrong password at once
if idle:
    Handler.timeout = idle
if throttle:
    # A slow link: data moves in small chunks, each followed by the time it takes at that rate.
    class Throttled(TLS_DTPHandler if cert else DTPHandler):
        ac_in_buffer_size = 4096
        ac_out_buffer_size = 4096
        def handle_read_event(self):
            before = self.tot_bytes_received
            DTPHandler.handle_read(self)
            time.sleep((self.tot_bytes_received - before) / throttle)
    Handler.dtp_handler = Throttled
if stall_after:
    # A transfer that stops half-way: the data socket is no longer read, and no reply ever ends the STOR.
    class Stalling(DTPHandler):
        ac_in_buffer_size = 512
        def readable(self):
            return self.tot_bytes_received < stall_after and DTPHandler.readable(self)
    Handler.dtp_handler = Stalling
if not epsv:
    Handler.proto_cmds = {k: v for k, v in Handler.proto_cmds.items() if k != "EPSV"}
server = FTPServer(("127.0.0.1", port), Handler)
print(server.address[1], flush=True)
server.serve_forever(timeout=0.2 if idle else None)  # the idle timer is checked between polls
)";
    // The folder must exist before the script runs, since pyftpdlib's add_user raises an error for
    // a home folder that is missing.
    QDir().mkpath(root());
    // The script reads these by position, root as sys.argv[1] up to the PWD reply as sys.argv[15],
    // so a new option must be added at the same place on both sides. The reply travels as hex
    // because its bytes need not be valid text: the byte 0xFC goes as "fc".
    QStringList args{root(),
                     dir_.filePath("commands.log"),
                     options.epsv ? "1" : "0",
                     options.refuseRenameOntoFile ? "1" : "0",
                     options.muteQuit ? "1" : "0",
                     QString::number(options.idleTimeout),
                     QString::number(options.throttle),
                     options.refuseStor ? "1" : "0",
                     QString::number(options.stallAfter),
                     options.certificate,
                     options.key,
                     QString::number(options.port),
                     options.fullDisk ? "1" : "0",
                     options.utf8 ? "1" : "0",
                     QString::fromLatin1(QByteArray::fromStdString(options.pwdReply).toHex())};
    // Users come last because their number varies; the script takes everything from sys.argv[16]
    // on. It splits at the first tab only, so a password may hold a tab but a name may not.
    for (const User &user : users)
        args << QString::fromStdString(user.name + "\t" + user.password);
    port_ = StartPythonServer(process_, script, args, "FTP", error);
    // A port of 0 stands for a server that did not start.
    return port_ != 0;
}

FtpTestServer::~FtpTestServer()
{
    // serve_forever does not return by itself, so the process is killed. Waiting for its end, for
    // up to ten seconds, keeps it from still using dir_, whose folder is removed after this body.
    process_.kill();
    process_.waitForFinished(10000);
}

std::vector<std::string> FtpTestServer::commands() const
{
    std::vector<std::string> out;
    QFile file(dir_.filePath("commands.log"));
    // Before the first command there is no log yet, which reads as an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            out.push_back(line.toStdString());
    return out;
}

std::vector<std::string> FtpTestServer::verbs() const
{
    std::vector<std::string> out;
    for (const std::string &line : commands())
        out.push_back(line.substr(0, line.find(' ')));
    return out;
}
