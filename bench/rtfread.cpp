// rtfread: reads an RTF file into tagged page text and exits, so that an import can be timed and its memory measured
// as a whole process (`/usr/bin/time -v`).
//   rtfread FILE              the text alone, as a clipboard paste reads it
//   rtfread FILE --document   the styles registered in a document, as an import of files does
// Prints the paragraphs read and the length of the text.
#include "convert/uVektortfRead.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2 || (argc >= 3 && std::strcmp(argv[2], "--document") != 0)) {
        std::fprintf(stderr, "usage: rtfread FILE [--document]\n");
        return 2;
    }
    // Pictures that cannot be read are drawn, and drawing needs a GUI application.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    plat::MemoryStream file;
    file.loadFromFile(argv[1]);
    TVekset doc;
    std::string text;
    int paragraphs = 0;
    if (!RtfToTaggedText(file.data(), text, &paragraphs, nullptr, argc >= 3 ? &doc : nullptr))
        return 1;
    std::printf("%d paragraphs, %zu bytes of text\n", paragraphs, text.size());
    return 0;
}
