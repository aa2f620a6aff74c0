// A plainly written FTP client for the upload benchmarks' peers: blocking POSIX sockets, one reply read per
// command (the lines of a reply up to the one whose code is followed by a space), passive mode. Nothing beyond
// the C and C++ libraries and the system's sockets.
#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace plainftp {

class Session {
public:
    ~Session()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // Connects to 127.0.0.1:port and logs in; false on any error.
    bool open(int port, const std::string &user, const std::string &password)
    {
        fd_ = connectTo(port);
        return fd_ >= 0 && reply() == 220 && command("USER " + user) == 331 && command("PASS " + password) == 230;
    }

    // The reply code of the command, 0 when the connection failed.
    int command(const std::string &line)
    {
        const std::string out = line + "\r\n";
        return sendAll(fd_, out) ? reply() : 0;
    }

    // Stores Bytes as Name over a passive data connection.
    bool store(const std::string &name, std::string_view bytes)
    {
        const int port = passivePort();
        const int data = port > 0 ? connectTo(port) : -1;
        if (data < 0)
            return false;
        const int started = command("STOR " + name);
        const bool sent = (started == 150 || started == 125) && sendAll(data, bytes);
        ::close(data);
        return sent && reply() == 226;
    }

private:
    static int connectTo(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }

    static bool sendAll(int fd, std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Reads one reply; its code, 0 on a broken connection.
    int reply()
    {
        for (;;) {
            const std::size_t end = buffer_.find("\r\n");
            if (end == std::string::npos) {
                char chunk[4096];
                const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
                if (n <= 0)
                    return 0;
                buffer_.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            const std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            last_ = line;
            if (line.size() >= 4 && line[3] == ' ')
                return std::atoi(line.substr(0, 3).c_str());
        }
    }

    // PASV's "(h1,h2,h3,h4,p1,p2)": the port, 0 on failure.
    int passivePort()
    {
        if (command("PASV") != 227)
            return 0;
        const std::size_t open = last_.find('(');
        int h[4], p1 = 0, p2 = 0;
        if (open == std::string::npos ||
            std::sscanf(last_.c_str() + open, "(%d,%d,%d,%d,%d,%d)", &h[0], &h[1], &h[2], &h[3], &p1, &p2) != 6)
            return 0;
        return p1 * 256 + p2;
    }

    int fd_ = -1;
    std::string buffer_;
    std::string last_; // the last line of the last reply
};

} // namespace plainftp
