// LibreOffice as the peer that reads what the programs write for other programs: a file converted headless, with a
// profile of its own below the test's root (scripts/setup installs LibreOffice).
#pragma once

#include "testing/TestEnv.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Files saved by LibreOffice as Format ("txt:Text (encoded):UTF8", "html:HTML (StarWriter):UTF8", ...) into
// Folder, in one start of it; the paths written, in the order of Files, each empty when LibreOffice did not write
// it (all empty when it failed).
inline std::vector<std::string> OfficeConvert(const std::vector<std::string> &files, const std::string &format,
                                              const std::string &folder)
{
    QStringList args{QString::fromStdString("-env:UserInstallation=file://" + testRoot() + "/office"),
                     "--headless",
                     "--convert-to",
                     QString::fromStdString(format),
                     "--outdir",
                     QString::fromStdString(folder)};
    for (const std::string &file : files)
        args << QString::fromStdString(file);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("soffice", args);
    const bool ran = p.waitForStarted() && p.waitForFinished(120000) && p.exitCode() == 0;
    std::vector<std::string> written;
    for (const std::string &file : files) {
        const std::string name = file.substr(file.find_last_of('/') + 1);
        const std::string path =
            folder + "/" + name.substr(0, name.find_last_of('.')) + "." + format.substr(0, format.find(':'));
        written.push_back(ran && std::filesystem::exists(path) ? path : std::string());
    }
    return written;
}

// One file saved by LibreOffice as Format into Folder; the path written, empty when LibreOffice failed.
inline std::string OfficeConvert(const std::string &file, const std::string &format, const std::string &folder)
{
    return OfficeConvert(std::vector<std::string>{file}, format, folder).front();
}

} // namespace testing_support
