// What the HTML reader's corpus test and benchmark share: the HTML pages of the documentation packages the setup
// installs, the plain text other programs make of a page, and the words two plain texts have in common.
#pragma once

#include "platform/Win1252.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace htmlcorpus {

// The folders of the HTML documentation the setup installs (Debian's python3.11-doc and bash-doc).
inline std::vector<std::string> corpusFolders()
{
    return {"/usr/share/doc/python3.11/html", "/usr/share/doc/bash"};
}

// Every ".html" file below the corpus folders, sorted; empty when none is installed.
inline std::vector<std::string> corpusFiles()
{
    std::vector<std::string> files;
    for (const std::string &folder : corpusFolders()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec))
            continue;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".html")
                files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline bool haveProgram(const char *name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// The standard output of a program run to its end (empty when it could not start).
inline std::string runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(120000))
        return {};
    return p.readAllStandardOutput().toStdString();
}

// `w3m -dump` of a file, as Windows-1252 text.
inline std::string w3mDump(const std::string &file)
{
    return plat::utf8ToCp1252(
        runProgram("w3m", {"-dump", "-T", "text/html", "-cols", "200", "-O", "UTF-8", QString::fromStdString(file)}),
        '?');
}

// The words of a text: runs of ASCII letters and digits, lower case.
inline std::set<std::string> wordSet(std::string_view text)
{
    std::set<std::string> words;
    std::string w;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!w.empty()) {
            words.insert(std::move(w));
            w.clear();
        }
    }
    if (!w.empty())
        words.insert(std::move(w));
    return words;
}

// How alike two word sets are: twice the shared words over the sum of both sizes (1 when both are empty).
inline double similarity(const std::set<std::string> &a, const std::set<std::string> &b)
{
    if (a.empty() && b.empty())
        return 1.0;
    std::size_t shared = 0;
    for (const std::string &w : a)
        shared += b.count(w);
    return 2.0 * static_cast<double>(shared) / static_cast<double>(a.size() + b.size());
}

} // namespace htmlcorpus
