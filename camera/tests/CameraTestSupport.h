// Small helpers the camera tests share: a file's bytes and a look into the events list.
#pragma once

#include "camera/uEventsList.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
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

} // namespace camera_test
