// The gallery's list beside the stage, the viewer of one of its pictures and the movie player's picture on the
// stage: thin views over the gallery model and the movie player, which the main window hosts and wires to its
// actions.
#pragma once

#include "camera/gallery/GalleryModel.h"
#include "camera/gallery/MoviePlayer.h"

#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QWidget>

class QFontMetrics;
class QLabel;

namespace cam {

// A picture's file name in the column beside its thumbnail: broken over as many lines of `width` pixels as are
// needed, at most `maxLines`; a name longer than that keeps its start and its end (the extension) around "…".
QStringList GalleryNameLines(const QString &name, const QFontMetrics &metrics, int width, int maxLines);

class TGalleryView : public QListWidget {
public:
    explicit TGalleryView(TGalleryModel &model, QWidget *parent = nullptr);
    ~TGalleryView() override;
    // Rebuilds the entries from the model (the model's Changed hook calls it).
    void Refresh();

    static constexpr int kItemHeight = 92;

protected:
    // Del deletes the selected picture; the key only reaches the list while it has the focus.
    void keyPressEvent(QKeyEvent *event) override;
    // A right-button press selects the entry under the pointer, so the pop-up menu acts on it.
    void mousePressEvent(QMouseEvent *event) override;

private:
    TGalleryModel &model_;
    bool refreshing_ = false;
};

// The player's picture: the frame on show, scaled to fit and centred, black around it.
class TMoviePlayerView : public QWidget {
public:
    explicit TMoviePlayerView(TMoviePlayer &player, QWidget *parent = nullptr);
    ~TMoviePlayerView() override;
    const QImage &Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TMoviePlayer &player_;
    QImage frame_;
};

} // namespace cam
