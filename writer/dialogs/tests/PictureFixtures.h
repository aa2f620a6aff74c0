// Small pictures for the picture dialogs' tests: a bitmap file, a GIF file and a registered picture of a given
// size, each made with a gradient so that a conversion's size depends on its quality.
#pragma once

#include "document/uVekset.h"
#include "foundation/uAImage.h"
#include "write/VeksetEditor.h"

#include <QImage>

#include <filesystem>
#include <string>

namespace pictures_test {

inline QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    return image;
}

inline std::string writeBmp(const std::string &path, int width = 40, int height = 30)
{
    gradient(width, height).save(QString::fromStdString(path), "BMP");
    return path;
}

inline std::string writeGif(const std::string &path, int width = 40, int height = 30)
{
    WritePictureFile(path, EncodeGif(GifFromImage(gradient(width, height), false)));
    return path;
}

// A registered picture of the document, width by height, made from a GIF file of that size.
inline TVekoggetto *registeredPicture(TVekset &doc, const std::string &folder, const std::string &name, int width,
                                      int height)
{
    const std::string file = writeGif(folder + "/" + name + ".gif", width, height);
    TVekPictureResult made = TVeksetEditor(doc).NewImageObject(file, false, height, width);
    if (made.Existing)
        return made.Existing;
    return doc.Objects().Register(std::move(made.Created));
}

inline int filesIn(const std::string &folder)
{
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         ++it)
        ++n;
    return n;
}

inline int liveCount(TVekset &doc, int kind)
{
    int n = 0;
    for (int i = 0; i < doc.Objects().SlotCount(kind); ++i)
        if (TVekoggetto *o = doc.Objects().GetObject(kind, i); o && !o->IsFree())
            ++n;
    return n;
}

} // namespace pictures_test
