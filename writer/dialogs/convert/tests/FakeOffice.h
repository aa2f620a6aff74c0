// A stand-in for the headless office suite: a script that "converts" each file by copying it to the output folder
// under the new extension, and appends its whole argument list, one line per run, to a log. With a failing file
// name given, it stops there with an error, as a suite that cannot read a file does.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>
#include <vector>

class FakeOffice {
public:
    FakeOffice(const QString &folder, const QString &failOn = {})
        : program_(folder + "/soffice"), log_(folder + "/runs.log")
    {
        QFile f(program_);
        f.open(QIODevice::WriteOnly);
        f.write(QString("#!/bin/sh\n"
                        "echo \"$@\" >> '%1'\n"
                        "fmt=; out=\n"
                        "while [ $# -gt 0 ]; do\n"
                        "  case \"$1\" in\n"
                        "    --convert-to) fmt=$2; shift 2;;\n"
                        "    --outdir) out=$2; shift 2;;\n"
                        "    -*) shift;;\n"
                        "    *) b=$(basename \"$1\"); stem=${b%.*}\n"
                        "       if [ -n '%2' ] && [ \"$b\" = '%2' ]; then echo failed >&2; exit 1; fi\n"
                        "       cp \"$1\" \"$out/$stem.$fmt\"; shift;;\n"
                        "  esac\n"
                        "done\n")
                    .arg(log_, failOn)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::string Program() const { return program_.toStdString(); }
    // The argument lists of the runs so far.
    std::vector<std::string> Runs() const
    {
        std::vector<std::string> runs;
        QFile f(log_);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    runs.push_back(line.toStdString());
        return runs;
    }

private:
    QString program_;
    QString log_;
};
