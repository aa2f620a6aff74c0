// What the movie tests share: Debian's ffprobe as an independent judge of every AVI they write, and small
// frames of one colour each.
#pragma once

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <map>
#include <string>

namespace camera_test {

struct ProbeResult {
    bool Ran = false;
    std::string Error;
    std::map<std::string, std::string> Fields; // codec_name, width, height, nb_read_frames, r_frame_rate
};

// ffprobe's view of the first video stream, every frame decoded and counted. Ran is false without ffprobe or
// when it refuses the file (Error says why).
inline ProbeResult Probe(const QString &path)
{
    ProbeResult result;
    const QString tool = QStandardPaths::findExecutable("ffprobe");
    if (tool.isEmpty()) {
        result.Error = "ffprobe is not installed (scripts/setup installs it)";
        return result;
    }
    QProcess p;
    p.start(tool,
            {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
             "stream=codec_name,width,height,nb_read_frames,r_frame_rate", "-of", "default=noprint_wrappers=1", path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        result.Error = "ffprobe failed: " + p.readAllStandardError().toStdString();
        return result;
    }
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (!err.isEmpty())
        result.Error = "ffprobe complained: " + err.toStdString();
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const auto eq = line.indexOf('=');
        if (eq > 0)
            result.Fields[line.left(eq).toStdString()] = line.mid(eq + 1).trimmed().toStdString();
    }
    result.Ran = true;
    return result;
}

inline QImage Plain(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace camera_test
