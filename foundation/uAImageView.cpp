#include "uAImageView.h"

#include "uAImage.h"

TAImage::TAImage(QWidget *parent) : TImage(parent)
{
    SetAutoSize(true);
}

void TAImage::SetImageNameL(const std::string &name)
{
    if (name == imageNameL_)
        return;
    imageNameL_ = name;
    TPicture picture;
    if (!name.empty()) {
        try {
            LoadForScreen(picture, name);
        } catch (const TPictureError &) {
            // A picture that cannot be shown is shown as nothing: the dialogs name files the user may mistype.
            picture.Clear();
        }
    }
    SetPicture(picture);
}

void TAImage::SetPaintBackGround(bool value)
{
    paintBackGround_ = value;
    update();
}

void TAImage::SaveConverted(TAImage &target, bool asGif, std::string &outName, int quality, const std::string &fileName,
                            bool transparent) const
{
    TPicture converted = target.Picture();
    ::SaveConverted(Picture(), converted, asGif, outName, quality, fileName, transparent);
    target.SetPicture(converted);
}
