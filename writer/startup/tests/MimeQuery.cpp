// Prints the MIME type and its description that the desktop's database gives the file named by the one argument,
// as a program started afresh sees them.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromLocal8Bit(argv[1]));
    std::printf("%s\n%s\n", qPrintable(type.name()), qPrintable(type.comment()));
    return 0;
}
