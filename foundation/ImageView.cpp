/*
 * Shows a picture in a widget and plays it as a GIF when animation is on. Setters that affect the
 * drawing ask for a repaint, and those that affect playing rebuild the movie through restartMovie.
 * Screen painting and Render share draw, which prefers the movie's current frame to the still
 * picture.
 */
#include "ImageView.h"

#include <QBuffer>
#include <QMovie>
#include <QPainter>

TImage::TImage(QWidget *parent) : QWidget(parent) {}

TImage::~TImage()
{
    // The movie reads from the buffer: it goes first.
    movie_.reset();
}

void TImage::SetPicture(const TPicture &picture)
{
    picture_ = picture;
    if (autoSize_ && !picture_.Empty())
        resize(picture_.Width(), picture_.Height());
    restartMovie();
    update();
}

void TImage::SetAutoSize(bool on)
{
    autoSize_ = on;
    if (autoSize_ && !picture_.Empty())
        resize(picture_.Width(), picture_.Height());
}

void TImage::SetStretch(bool on)
{
    stretch_ = on;
    update();
}

void TImage::SetAnimate(bool on)
{
    if (animate_ == on)
        return;
    animate_ = on;
    restartMovie();
    update();
}

bool TImage::Playing() const
{
    return movie_ && movie_->state() == QMovie::Running;
}

void TImage::restartMovie()
{
    // The old movie goes before the buffer it reads from. Returning below leaves movie_ null, so
    // draw falls back to the still picture.
    movie_.reset();
    movieData_.reset();
    if (!animate_ || picture_.FrameCount() < 2 || picture_.Bytes().isEmpty())
        return;
    movieData_ = std::make_unique<QBuffer>();
    movieData_->setData(picture_.Bytes());
    movieData_->open(QIODevice::ReadOnly);
    movie_ = std::make_unique<QMovie>(movieData_.get(), "gif");
    connect(movie_.get(), &QMovie::frameChanged, this, [this] { update(); });
    movie_->start();
}

void TImage::draw(QPainter &painter) const
{
    const QRect target = stretch_ ? rect() : QRect(0, 0, picture_.Width(), picture_.Height());
    QImage frame;
    if (movie_)
        frame = movie_->currentImage();
    // An empty picture makes an empty target, and the whole control is used instead.
    PaintPicture(painter, picture_, target.isEmpty() ? rect() : target, frame.isNull() ? nullptr : &frame);
}

QImage TImage::Render() const
{
    QImage out(size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    draw(painter);
    return out;
}

void TImage::paintEvent(QPaintEvent *)
{
    if (!CanPaint())
        return;
    QPainter painter(this);
    draw(painter);
}
