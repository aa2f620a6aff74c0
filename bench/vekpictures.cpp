// vekpictures: writes a document of one page showing COUNT pictures, each a GIF of 35 bytes that declares a screen
// of SIDE x SIDE pixels with one frame of one pixel (its colours differ from picture to picture, so that the
// document keeps each), or COUNT times the bytes of the picture file PICTURE. What a document's pictures cost together
// when the page is shown (bench/README.md).
//   vekpictures OUT COUNT SIDE [PICTURE]
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "document/write/ObjectEditor.h"
#include "document/write/VeksetEditor.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string declaredScreenGif(int side, int colour)
{
    std::string gif = "GIF89a";
    gif += {static_cast<char>(side & 0xFF), static_cast<char>(side >> 8), static_cast<char>(side & 0xFF),
            static_cast<char>(side >> 8), '\x80', 0, 0};
    gif += {static_cast<char>(colour), static_cast<char>(colour >> 8), 0, '\xFF', '\xFF', '\xFF'}; // 2 colours
    gif += std::string("\x2C\0\0\0\0\x01\0\x01\0\0", 10);                                      // one pixel at 0, 0
    gif += std::string("\x02\x02\x44\x01\0", 5);                                               // its index 0
    gif += ';';
    return gif;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: vekpictures OUT COUNT SIDE [PICTURE]\n");
        return 2;
    }
    const int count = std::atoi(argv[2]), side = std::atoi(argv[3]);
    std::string given, givenName;
    if (argc == 5) {
        std::ifstream in(argv[4], std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        given = bytes.str();
        givenName = std::string(argv[4]).substr(std::string(argv[4]).find_last_of('/') + 1);
    }
    TVekset doc;
    auto page = doc.Objects().NewObject(testoHtml);
    page->InitNew();
    page->SetName("Pictures");
    std::string text = "<Z S0 >Pictures:";
    for (int i = 0; i < count; ++i) {
        auto picture = doc.Objects().NewObject(immagine);
        picture->InitNew();
        picture->SetSubtype(0);
        TVekoggettoEditor(*picture).SetFileName(given.empty() ? "screen" + std::to_string(i) + ".gif"
                                                              : std::to_string(i) + givenName);
        picture->NewPrimary().writeBytes(given.empty() ? declaredScreenGif(side, i + 1) : given);
        const std::int32_t number = doc.Objects().Register(std::move(picture), i)->Number;
        auto placed = doc.Objects().NewObject(immagineNew);
        placed->InitNew();
        vek::PlacedPictureEdit(*placed).SetPicture(number);
        char tag[16];
        std::snprintf(tag, sizeof tag, "<$%08x>", static_cast<unsigned>(doc.Objects().Register(std::move(placed), i)->Id()));
        text += std::string(" ") + tag;
    }
    page->NewPrimary().writeBytes(text + std::string(1, '\0'));
    doc.Header().setCoverPage(doc.Objects().Register(std::move(page), 0)->Id());
    doc.KeepBackup = false;
    return TVeksetEditor(doc).SaveToFile(argv[1], 2, true) ? 0 : 1;
}
