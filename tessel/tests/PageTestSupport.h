// What the page wizard's tests share: the golden files kept with the sources, and the page content made from the
// fixture profile's values.
#pragma once

#include "tessel/PageMaker.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <string>

namespace tessel_test {

inline std::string GoldenPath(const std::string &name)
{
    const char *src = std::getenv("PM_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tessel/tests/golden/" + name;
}

// The golden file's bytes; TESSEL_UPDATE_GOLDENS=1 writes Actual as the new golden first (for a person to review
// in the diff).
inline std::string Golden(const std::string &name, const std::string &actual)
{
    QFile file(QString::fromStdString(GoldenPath(name)));
    if (std::getenv("TESSEL_UPDATE_GOLDENS") && file.open(QIODevice::WriteOnly)) {
        file.write(actual.data(), static_cast<qint64>(actual.size()));
        file.close();
    }
    if (!file.open(QIODevice::ReadOnly))
        return "<missing golden " + name + ">";
    return file.readAll().toStdString();
}

} // namespace tessel_test
