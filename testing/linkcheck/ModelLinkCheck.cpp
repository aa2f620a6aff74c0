// Linked from every object file of the libraries that must work without widgets (every library not named for
// views: platform, foundation, document, the text model, the dialog models, ...) and without Qt Widgets itself:
// it builds only while none of them reaches a widget. Run, it lays a page of a new document out, finds a word in
// it and paints it onto a picture, as a program without a window system would.
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekbox.h"
#include "textbox/uVekboxPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TVekset document;
    document.New();
    TVekboxModel box(&document, ScreenMeasurer());
    plat::MemoryStream text(std::string("<Z S0 >A page laid out without widgets.") + '\0');
    box.LoadText(0, &text, nullptr, nullptr);
    const int bottom = box.LayoutAll(300);
    if (box.BodyCount() != 1 || bottom <= 0) {
        std::fprintf(stderr, "the page was not laid out\n");
        return 1;
    }
    TVekTextPos hit;
    if (!box.HitTest(0, 1, bottom - 1, hit) || hit.ParaIndex != 0) {
        std::fprintf(stderr, "nothing found under the text\n");
        return 1;
    }
    QImage picture(300, bottom + 8, QImage::Format_RGB32);
    QPainter painter(&picture);
    TVekboxPainter(box).Paint(painter, picture.rect(), TVekboxPaintOptions::Plain(picture.width(), picture.height()));
    return 0;
}
