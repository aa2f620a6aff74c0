#include "testing/FtpTestServer.h"

#include "testing/PythonServer.h"

#include <QDir>
#include <QFile>

bool FtpTestServer::start(std::string &error, const std::vector<User> &users, bool epsv)
{
    static const char *script = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

logging.disable(logging.CRITICAL)
root, log, epsv = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
authorizer = DummyAuthorizer()
for pair in sys.argv[4:]:
    name, password = pair.split("\t", 1)
    authorizer.add_user(name, password, root, perm="elradfmwMT")

class Handler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        with open(log, "a") as f:
            f.write(line + "\n")
        super().pre_process_command(line, cmd, arg)

Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0  # answer a wrong password at once
if not epsv:
    Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != "EPSV"}
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
)";
    QDir().mkpath(root());
    QStringList args{root(), dir_.filePath("commands.log"), epsv ? "1" : "0"};
    for (const User &user : users)
        args << QString::fromStdString(user.name + "\t" + user.password);
    port_ = StartPythonServer(process_, script, args, "FTP", error);
    return port_ != 0;
}

FtpTestServer::~FtpTestServer()
{
    process_.kill();
    process_.waitForFinished(10000);
}

std::vector<std::string> FtpTestServer::commands() const
{
    std::vector<std::string> out;
    QFile file(dir_.filePath("commands.log"));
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
