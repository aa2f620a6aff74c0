// LibreOffice as the peer that reads what the programs write for other programs: a file converted headless, with a
// profile of its own below the test's root (scripts/setup installs LibreOffice).
#pragma once

#include "testing/TestEnv.h"

#include <QProcess>
#include <QStringList>

#include <string>

namespace testing_support {

// File saved by LibreOffice as Format ("txt:Text (encoded):UTF8", "html:HTML (StarWriter):UTF8", ...) into Folder;
// the path written, empty when LibreOffice failed.
inline std::string OfficeConvert(const std::string &file, const std::string &format, const std::string &folder)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("soffice", {QString::fromStdString("-env:UserInstallation=file://" + testRoot() + "/office"), "--headless",
                        "--convert-to", QString::fromStdString(format), "--outdir", QString::fromStdString(folder),
                        QString::fromStdString(file)});
    if (!p.waitForStarted() || !p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    const std::string name = file.substr(file.find_last_of('/') + 1);
    return folder + "/" + name.substr(0, name.find_last_of('.')) + "." + format.substr(0, format.find(':'));
}

} // namespace testing_support
