// Small helpers the camera tests share: a file's bytes, a look into the events list and a wait on the event loop.
#pragma once

#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/profiles/uEventsList.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <memory>
#include <string>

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

// Installs a fresh synthetic camera as the services' device and names it the live profile's default camera.
inline cam::TSyntheticDevice *InstallSyntheticCamera()
{
    auto device = std::make_unique<cam::TSyntheticDevice>();
    cam::TSyntheticDevice *synthetic = device.get();
    cam::CaptureHooks().Device = std::move(device);
    cam::CurrentProfile().DeviceName = "Synthetic camera";
    return synthetic;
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
