// Converting 20 RTF files to ".doc" through the headless office suite: the bridge's one run for the whole list
// against the command a user would type for the same job, `soffice --headless --convert-to doc --outdir OUT` with
// all twenty files, started directly. Both start from an empty profile of their own (the bridge makes one per run;
// the command is given one the same way), so the suite's caches are in the same state; the suite's files are read
// once by a run before either side is timed. Every output file is checked on both sides.
#include "RatioReporter.h"

#include "writer/dialogs/convert/WordBridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <string>
#include <vector>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::vector<std::string> files;
    Fixture()
    {
        for (int i = 0; i < 20; ++i) {
            const QString path = dir.path() + QString("/chapter%1.rtf").arg(i, 2, 10, QChar('0'));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(QString("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Chapter %1\\par\\pard Some text of it.\\par}")
                        .arg(i)
                        .toUtf8());
            files.push_back(path.toStdString());
        }
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The names of the ".doc" files in Folder, or nothing when one is missing or empty.
std::vector<std::string> outputs(const QString &folder, const std::vector<std::string> &sources)
{
    std::vector<std::string> names;
    for (const std::string &s : sources) {
        const QFileInfo out(QString::fromStdString(TWordBridge::TargetName(s, "doc", folder.toStdString())));
        if (!out.isFile() || out.size() == 0)
            return {};
        names.push_back(out.fileName().toStdString());
    }
    return names;
}

// The files each side made, compared once both have run.
struct MadeNames {
    std::vector<std::string> oneRun, command;
};
MadeNames &madeNames()
{
    static MadeNames names;
    return names;
}

// One bridge for both sides, its profile made by a first run outside the timings.
const TWordBridge &bridge()
{
    static const TWordBridge b;
    return b;
}

void Soffice20_OursOneRun(benchmark::State &state)
{
    const TWordBridge &bridge = ::bridge();
    if (!bridge.Installed()) {
        state.SkipWithError("soffice is not installed (scripts/setup installs libreoffice-writer-nogui)");
        return;
    }
    Fixture &f = fixture();
    for (auto _ : state) {
        QTemporaryDir out;
        if (!bridge.Convert(f.files, "doc", out.path().toStdString()).Ok)
            state.SkipWithError("the run failed");
        madeNames().oneRun = outputs(out.path(), f.files);
    }
}

void Soffice20_PeerCommand(benchmark::State &state)
{
    const TWordBridge &bridge = ::bridge();
    if (!bridge.Installed()) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    Fixture &f = fixture();
    for (auto _ : state) {
        QTemporaryDir out, profile;
        QStringList args{"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(),
                         "--headless",
                         "--convert-to",
                         "doc",
                         "--outdir",
                         out.path()};
        for (const std::string &file : f.files)
            args << QString::fromStdString(file);
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QString::fromStdString(bridge.Program()), args);
        if (!run.waitForFinished(600000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            state.SkipWithError("the command failed");
        madeNames().command = outputs(out.path(), f.files);
    }
    if (madeNames().command.empty() || madeNames().command != madeNames().oneRun)
        state.SkipWithError("the two sides wrote different files");
}

BENCHMARK(Soffice20_OursOneRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Soffice20_PeerCommand)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The warm-up: the suite's files are read here, not in either timed side.
    if (bridge().Installed()) {
        QTemporaryDir out;
        bridge().Convert({fixture().files.front()}, "doc", out.path().toStdString());
    }
    return bench_support::runWithRatios(argc, argv);
}
