// What the export benchmarks share: the words they fill their pages with (sixteen plain words in an order that
// shifts with the page and the paragraph, so that pages differ and every word is written as it is in every
// format), and pandoc run on the same content written as Markdown.
#pragma once

#include <QProcess>

#include <string>

namespace bench_support {

inline const char *const kBookWords[] = {"river",  "stone",   "lantern", "orchard", "harbour", "meadow",
                                         "quiet",  "window",  "copper",  "garden",  "letter",  "morning",
                                         "signal", "thunder", "valley",  "winter"};

// A paragraph of that many words: paragraph K of a page.
inline std::string sentence(int page, int k, int words)
{
    std::string s;
    for (int w = 0; w < words; ++w)
        s += std::string(w ? " " : "") + kBookWords[(page * 7 + k * 3 + w) % 16];
    return s;
}

// pandoc's conversion of Markdown to the format To; Started is False when pandoc could not be started.
inline std::string pandocFromMarkdown(const std::string &markdown, const char *to, bool &started)
{
    QProcess p;
    p.start("pandoc", {"-f", "markdown", "-t", to});
    started = p.waitForStarted();
    if (!started)
        return {};
    p.write(markdown.data(), qint64(markdown.size()));
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.readAllStandardOutput().toStdString();
}

} // namespace bench_support
