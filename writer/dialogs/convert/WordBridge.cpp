// The word-processor bridge over a headless office suite.
#include "writer/dialogs/convert/WordBridge.h"

#include "foundation/uMsgDir.h"
#include "foundation/uOptionStore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

// Converts documents by running an office suite as a separate process and then checking which
// target files exist. An empty program name is replaced by a search of the PATH, and if that finds
// nothing the name stays empty and Installed reports false. Convert removes old targets, runs the
// suite once for all sources and blocks until it ends or times out. TargetName is used for both
// the removal and the check, so it must match the names the suite writes.
TWordBridge::TWordBridge(std::string program) : program_(std::move(program))
{
    if (program_.empty())
        program_ = QStandardPaths::findExecutable("soffice").toStdString();
}

TWordBridge::~TWordBridge() = default;

bool TWordBridge::Installed() const
{
    if (program_.empty())
        return false;
    // The file is tested anew on each call, so a suite removed meanwhile is noticed.
    const QFileInfo info(QString::fromStdString(program_));
    return info.isFile() && info.isExecutable();
}

std::string TWordBridge::TargetName(const std::string &source, const std::string &format, const std::string &folder)
{
    const QFileInfo info(QString::fromStdString(source));
    QString dir = QString::fromStdString(folder);
    if (!dir.endsWith('/'))
        dir += '/';
    // Only the last extension is replaced: "report.v2.doc" with format "rtf" in "/tmp/out" becomes
    // "/tmp/out/report.v2.rtf".
    return (dir + info.completeBaseName() + '.' + QString::fromStdString(format)).toStdString();
}

TWordBridge::Result TWordBridge::Convert(const std::vector<std::string> &sources, const std::string &format,
                                         const std::string &folder, int timeoutMs) const
{
    Result result;
    // Nothing to convert counts as success, even with no suite installed.
    if (sources.empty())
        return {true, {}};
    if (!Installed() || !QDir().mkpath(QString::fromStdString(folder)))
        return result;
    // A profile of its own, so a suite the user has open neither takes the job nor locks the run out.
    QTemporaryDir profile;
    QStringList args{"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(),
                     "--headless",
                     "--convert-to",
                     QString::fromStdString(format),
                     "--outdir",
                     QString::fromStdString(folder)};
    for (const std::string &s : sources)
        args << QString::fromStdString(s);
    // Stale targets of an earlier run must not count as written by this one.
    for (const std::string &s : sources)
        QFile::remove(QString::fromStdString(TargetName(s, format, folder)));
    QProcess run;
    run.setProgram(QString::fromStdString(program_));
    run.setArguments(args);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start();
    // Without a positive timeout the limit grows with the batch: three files get 60000 + 3 * 20000
    // = 120000 ms.
    const int limit = timeoutMs > 0 ? timeoutMs : 60000 + 20000 * static_cast<int>(sources.size());
    bool ended = run.waitForStarted(10000) && run.waitForFinished(limit);
    if (!ended && run.state() != QProcess::NotRunning) {
        run.kill();
        // Gives the killed process time to go before its profile folder is deleted on return.
        run.waitForFinished(5000);
    }
    ended = ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    // Runs after a failure as well, so the caller learns which files were converted. Two targets
    // from three sources are both listed, but Ok stays false.
    for (const std::string &s : sources) {
        const std::string target = TargetName(s, format, folder);
        if (QFileInfo(QString::fromStdString(target)).isFile())
            result.Written.push_back(target);
    }
    result.Ok = ended && result.Written.size() == sources.size();
    return result;
}

void ReportWordFailure()
{
    // Written first, so the option is already stored when the message appears.
    WriteOption("LastDetWordN", "-10");
    ShowErrorBox("MsWord not installed, or nonsupported MsWord language. \nIt might be sufficient to close then "
                 "restart the program and MSWord.");
}
