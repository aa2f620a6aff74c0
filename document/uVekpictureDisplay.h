// The controls that show a document's picture on the writer's dialogs: TVekpictureDisplay keeps a share of the
// picture it shows (the cache may drop it meanwhile) and plays a GIF unless it shows a background;
// TAImageDisplay is the same control under the dialogs' second name.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/ImageView.h"
#include "uVekpicture.h"

#include <memory>

class TVekpictureDisplay : public TImage {
    Q_OBJECT
public:
    explicit TVekpictureDisplay(QWidget *parent = nullptr);

    // Shows a copy of the picture (nil: nothing) and keeps the picture for RefreshPicture; a GIF is played
    // unless the control shows a background.
    void ShowPicture(std::shared_ptr<TVekpicture> picture);
    const std::shared_ptr<TVekpicture> &KeptPicture() const { return picture_; }
    bool ShowAsSfondo() const { return showAsSfondo_; }
    // Background mode: no GIF animation.
    void SetShowAsSfondo(bool value);
    // Shows the kept picture again (after it was changed in place).
    void RefreshPicture();

protected:
    // Nothing is painted while a GIF is being rewritten.
    bool CanPaint() const override;

private:
    std::shared_ptr<TVekpicture> picture_;
    bool showAsSfondo_ = false;
};

class TAImageDisplay : public TVekpictureDisplay {
    Q_OBJECT
public:
    using TVekpictureDisplay::TVekpictureDisplay;
};
