// What the HTML export tests share: reading files, listing a folder, comparing with a golden file and running
// the programs that read the site.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace htmltest {

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below Folder, as paths relative to it with "/" between folders, sorted.
inline std::vector<std::string> listFiles(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            names.push_back(std::filesystem::relative(e.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// Compares with the file Name in the golden folder of the test group (PM_GOLDEN_DIR); PM_UPDATE_GOLDENS=1 writes
// the file instead. Groups with different golden folders share one test program, so the function is local to each
// file that includes it: an inline function would be one for the whole program, reading one group's folder.
namespace {
inline void expectGolden(const std::string &name, const std::string &actual)
{
    const std::string path = std::string(PM_GOLDEN_DIR) + "/" + name;
    if (std::getenv("PM_UPDATE_GOLDENS")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(actual, readFile(path)) << "golden " << name;
}
} // namespace

struct ProgramRun {
    int code = -1;
    std::string out;
};

// Runs a program (in Folder when given) to its end; code -1 when it could not start or crashed.
inline ProgramRun run(const QString &program, const QStringList &args, const QString &folder = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll().toStdString()};
}

inline bool have(const char *program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace htmltest
