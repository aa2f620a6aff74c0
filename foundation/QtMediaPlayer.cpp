// The media player module: Qt Multimedia behind the player interface, loaded by the programs when a page or an
// alert first needs a player (QtMediaPlayer.h), so that a start loads none of the multimedia libraries.
#include "foundation/QtMediaPlayer.h"

#include "foundation/MediaPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoWidget>

namespace {

// Plays one file at a time: Open has to succeed before Play, and SetDisplay gives the video a
// child widget of the surface, before or after the file is opened.
class QtMediaPlayer : public TMediaPlayer {
public:
    QtMediaPlayer()
    {
        player_.setAudioOutput(&audio_);
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && OnEnd)
                OnEnd();
        });
    }
    ~QtMediaPlayer() override
    {
        // The members outlive this body, so the player is still there while its video widget goes.
        // If the surface has already deleted the widget, the QPointer is null and the delete does
        // nothing.
        player_.stop();
        delete video_.data();
    }

    void Open(const std::string &path) override
    {
        const QString name = QString::fromStdString(path);
        // Opening the file that is already open keeps its position and playback. After Close the
        // same name loads again, because open_ is false.
        if (open_ && name == file_)
            return;
        // Tested before any member changes, so a missing file leaves the current source in place.
        if (!QFileInfo(name).isFile())
            throw TMediaError(TMediaFault::Other, "Cannot open " + path);
        file_ = name;
        player_.setSource(QUrl::fromLocalFile(name));
        if (player_.error() != QMediaPlayer::NoError)
            throw TMediaError(player_.error() == QMediaPlayer::ResourceError ? TMediaFault::NoDevice
                                                                             : TMediaFault::Other,
                              player_.errorString().toStdString());
        open_ = true;
    }
    void Close() override
    {
        player_.stop();
        player_.setSource(QUrl());
        open_ = false;
        if (video_)
            video_->hide();
    }
    void Play(int loops) override
    {
        if (!open_)
            throw TMediaError(TMediaFault::Other, "No file is open.");
        // Negative loops repeat without end and 0 still plays once: -1 gives Infinite, 0 gives 1,
        // 3 gives 3.
        player_.setLoops(loops < 0 ? QMediaPlayer::Infinite : std::max(loops, 1));
        if (video_)
            video_->show();
        player_.play();
    }
    void Stop() override { player_.stop(); }
    void Rewind() override
    {
        player_.stop();
        player_.setPosition(0);
    }
    TMediaState State() const override
    {
        // Qt has no closed state and reports a player without a source as stopped, so open_ makes
        // the difference.
        if (!open_)
            return TMediaState::Closed;
        switch (player_.playbackState()) {
        case QMediaPlayer::PlayingState: return TMediaState::Playing;
        case QMediaPlayer::PausedState: return TMediaState::Paused;
        default: return TMediaState::Stopped;
        }
    }
    std::int64_t Position() const override { return player_.position(); }
    void SetDisplay(QObject *surface, int left, int top, int width, int height) override
    {
        auto *widget = qobject_cast<QWidget *>(surface);
        // A null surface, or one that is not a widget, takes the video away; the output is
        // detached before its widget is deleted.
        if (!widget) {
            player_.setVideoOutput(nullptr);
            delete video_.data();
            return;
        }
        // The widget is kept while the surface stays the same, so a repeated call just moves it. A
        // new surface, or a widget deleted with its old one, needs a new widget and output.
        if (!video_ || video_->parentWidget() != widget) {
            delete video_.data();
            video_ = new QVideoWidget(widget);
            player_.setVideoOutput(video_.data());
        }
        video_->setGeometry(left, top, width, height);
        video_->show();
    }

private:
    QMediaPlayer player_;
    QAudioOutput audio_;
    QPointer<QVideoWidget> video_; // owned by the surface, which may go first
    QString file_;
    bool open_ = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TMediaPlayer *MakeModuleMediaPlayer()
{
    return new QtMediaPlayer();
}
