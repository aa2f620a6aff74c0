// Small helpers the camera tests share: a file's bytes, a look into the events list, a profile that uploads to a
// loopback server, a wait on the event loop and a count of what wakes the program while it should rest.
#pragma once

#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/profiles/uEventsList.h"
#include "platform/ByteStream.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace camera_test {

// Empty when the file cannot be read.
inline QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool HasLine(const std::string &line)
{
    const auto &lines = cam::EventsList().Lines;
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline bool AnyLineStartsWith(const std::string &prefix)
{
    const auto &lines = cam::EventsList().Lines;
    return std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.starts_with(prefix); });
}

inline bool AnyLineContains(const std::string &part)
{
    const auto &lines = cam::EventsList().Lines;
    return std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.find(part) != l.npos; });
}

inline int CountLinesContaining(const std::string &part)
{
    const auto &lines = cam::EventsList().Lines;
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string &l) { return l.find(part) != l.npos; }));
}

// Files a user may take for a profile and the program cannot read, each with the reason it gives: bytes of no
// format, and a profile naming the server "ftp.other.test" cut short where it has named that server but not yet its
// list of servers (so a reader that kept what it read before failing would have switched the server).
struct TUnreadableProfile {
    const char *Name;
    QByteArray Bytes;
    const char *Reason;
};
inline std::vector<TUnreadableProfile> UnreadableProfiles()
{
    // Setting a profile's server keeps the current server's record in step: the record is put back.
    const cam::TFtpServerInfo record = cam::CurrentServerRecord();
    QByteArray other;
    {
        cam::TUserProfile profile;
        profile.SaveEnabled = false;
        profile.SetFTPServer("ftp.other.test");
        plat::MemoryStream bytes;
        profile.WriteStream(bytes);
        other = QByteArray::fromStdString(bytes.data());
    }
    cam::CurrentServerRecord() = record;
    QByteArray noise(600, '\0');
    std::uint32_t seed = 80;
    for (char &c : noise)
        c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    return {{"Noise.wcp", noise, "it is not a VerEda profile"},
            {"Cut.wcp", other.left(other.indexOf("ftp.other.test") + 14), "it is cut short"}};
}

// The whole events list, a line each: what a failed wait shows.
inline std::string EventLines()
{
    std::string all;
    for (const std::string &line : cam::EventsList().Lines)
        all += line + "\n";
    return all;
}

// A grab folder where Take Picture cannot save: its webcam.jpg is a folder. The live profile saves there under that
// name as it is, without asking first. The folder's path.
inline std::string RefusingGrabFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/webcam.jpg");
    cam::TUserProfile &p = cam::CurrentProfile();
    p.GrabFolder = folder.toStdString();
    p.GrabFileName = "webcam.jpg";
    p.IncrementMethod = 3; // the name as it is
    p.CaptureStatus = true;
    p.CaptureAlert = false;
    return p.GrabFolder;
}

// What wakes the program's GUI thread while it lives: every timer event and every paint delivered to any of its
// objects, the timers counted by the class of the object they fire at (what to look at when one fires).
class WakeCount : public QObject {
public:
    WakeCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~WakeCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    WakeCount(const WakeCount &) = delete;
    WakeCount &operator=(const WakeCount &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++Timers[watched->metaObject()->className()];
        else if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
    int TimerEvents() const
    {
        int n = 0;
        for (const auto &[name, count] : Timers)
            n += count;
        return n;
    }
    std::string Said() const
    {
        std::string said = std::to_string(Paints) + " paints; timers:";
        for (const auto &[name, count] : Timers)
            said += " " + name + " " + std::to_string(count);
        return said;
    }

    std::map<std::string, int> Timers;
    int Paints = 0;
};

// Installs a fresh synthetic camera as the services' device and names it the live profile's default camera.
inline cam::TSyntheticDevice *InstallSyntheticCamera()
{
    auto device = std::make_unique<cam::TSyntheticDevice>();
    cam::TSyntheticDevice *synthetic = device.get();
    cam::CaptureHooks().Device = std::move(device);
    cam::CurrentProfile().DeviceName = "Synthetic camera";
    return synthetic;
}

// The live profile uploads the synthetic camera's pictures in JPEG as webcam.jpg to the folder a loopback FTP server
// on Port logs "cam" into with "secret": no temporary name, no history, no thumbnail, ten seconds for each reply.
inline cam::TUserProfile &UploadToLoopback(quint16 port)
{
    cam::TUserProfile &p = cam::CurrentProfile();
    p.DeviceName = "Synthetic camera";
    p.SaveFileType = 8;
    p.SetFTPServer("127.0.0.1");
    p.SetFTPPort(std::to_string(port));
    p.SetFTPUserName("cam");
    p.SetFTPPassword(cam::ScramblePassword("secret"));
    p.SetFTPFileName("webcam.jpg");
    p.SetFTPRename(false);
    p.SetFTPDirectory("");
    p.FTPSaveCache = p.FTPThumbnail = false;
    p.FTPTimeout = 10;
    return p;
}

// Runs the event loop until Done holds; false when Ms milliseconds passed first.
template <typename F> bool WaitFor(F done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace camera_test
