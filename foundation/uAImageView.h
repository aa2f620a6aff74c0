// TAImage: an image control that loads its picture from the file its ImageNameL names, and converts it into GIF
// or JPEG files (the writer's picture dialogs).
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "ImageView.h"

#include <string>

class TAImage : public TImage {
    Q_OBJECT
public:
    explicit TAImage(QWidget *parent = nullptr);

    const std::string &ImageNameL() const { return imageNameL_; }
    // Loads the named file (the kind its extension names); a file that cannot be read leaves the picture empty,
    // without a message. Nothing when the name is unchanged.
    void SetImageNameL(const std::string &name);
    bool PaintBackGround() const { return paintBackGround_; }
    void SetPaintBackGround(bool value);
    // Writes this control's picture into Target as a GIF or JPEG file FileName (OutName := FileName) and shows it
    // there. Throws TPictureError when it cannot: Target, OutName and the file are then as they were.
    void SaveConverted(TAImage &target, bool asGif, std::string &outName, int quality, const std::string &fileName,
                       bool transparent) const;

private:
    std::string imageNameL_;
    bool paintBackGround_ = false;
};
