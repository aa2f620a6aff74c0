/*
 * Hands a shared picture to the image control for display and stops its GIF animation in
 * background mode.
 */
#include "uVekpictureDisplay.h"

#include "foundation/ProgramSwitches.h"

TVekpictureDisplay::TVekpictureDisplay(QWidget *parent) : TImage(parent) {}

void TVekpictureDisplay::ShowPicture(std::shared_ptr<TVekpicture> picture)
{
    picture_ = std::move(picture);
    SetAnimate(!showAsSfondo_);
    // A nil share is shown as an empty TPicture, so the former picture does not stay on the
    // control.
    SetPicture(picture_ ? static_cast<const TPicture &>(*picture_) : TPicture());
}

void TVekpictureDisplay::SetShowAsSfondo(bool value)
{
    if (value == showAsSfondo_)
        return;
    showAsSfondo_ = value;
    SetAnimate(!value);
    update();
}

void TVekpictureDisplay::RefreshPicture()
{
    SetPicture(picture_ ? static_cast<const TPicture &>(*picture_) : TPicture());
}

bool TVekpictureDisplay::CanPaint() const
{
    return !Switches().GifBusy;
}
