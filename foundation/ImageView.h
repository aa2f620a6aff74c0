// TImage: the thin widget that shows a picture (Picture.h) through its one painter; a GIF of several frames is
// played through QMovie on the GUI thread while the control is animated.
#pragma once

#include "Picture.h"

#include <QWidget>
#include <memory>

class QBuffer;
class QMovie;

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);
    ~TImage() override;

    // The control shows its own copy of the picture.
    void SetPicture(const TPicture &picture);
    const TPicture &Picture() const { return picture_; }
    // The control takes the picture's size whenever the picture changes.
    void SetAutoSize(bool on);
    bool AutoSize() const { return autoSize_; }
    // Draws the picture over the whole control instead of at its own size.
    void SetStretch(bool on);
    // Plays a GIF of several frames.
    void SetAnimate(bool on);
    bool Animate() const { return animate_; }
    bool Playing() const;
    // What the control shows now, drawn by the same painter as the screen.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Whether the control may paint now; displays refuse while a GIF is being rewritten.
    virtual bool CanPaint() const { return true; }

private:
    void restartMovie();
    void draw(QPainter &painter) const;

    TPicture picture_;
    bool autoSize_ = false;
    bool stretch_ = false;
    bool animate_ = false;
    std::unique_ptr<QBuffer> movieData_;
    std::unique_ptr<QMovie> movie_;
};
