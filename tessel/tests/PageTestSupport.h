// What the page wizard's tests share: the golden files kept with the sources, and pages read by Python's
// html.parser (tests/html_structure.py) as a browser's tokenizer reads them.
#pragma once

#include "tessel/PageMaker.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

struct Parsed {
    QJsonArray tags;
    QJsonArray scripts;
    QString title;
    QJsonArray texts;
};

// Every page through one run of the parser (a python start is slow on a loaded machine).
inline std::vector<Parsed> ParsePages(const std::vector<std::string> &pages)
{
    QTemporaryDir dir;
    QStringList args{QString::fromStdString(GoldenPath("../html_structure.py"))};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const QString file = dir.filePath(QString("page%1.html").arg(i));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pages[i].data(), static_cast<qint64>(pages[i].size()));
        args << file;
    }
    QProcess python;
    python.start("python3", args);
    EXPECT_TRUE(python.waitForFinished(60000));
    const QJsonArray all = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    EXPECT_EQ(all.size(), static_cast<qsizetype>(pages.size())) << python.readAllStandardError().toStdString();
    std::vector<Parsed> out;
    for (const QJsonValue &v : all) {
        const QJsonObject o = v.toObject();
        out.push_back({o["tags"].toArray(), o["scripts"].toArray(), o["title"].toString(), o["texts"].toArray()});
    }
    out.resize(pages.size());
    return out;
}

inline Parsed ParsePage(const std::string &bytes)
{
    return ParsePages({bytes})[0];
}

// The tags and attribute names only, values left out.
inline QStringList Shape(const QJsonArray &tags)
{
    QStringList out;
    for (const QJsonValue &t : tags) {
        const QJsonArray a = t.toArray();
        QString line = a[0].toString() + " " + a[1].toString();
        for (const QJsonValue &attr : a[2].toArray())
            line += " " + attr.toArray()[0].toString();
        out << line;
    }
    return out;
}

} // namespace tessel_test
