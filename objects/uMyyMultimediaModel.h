// What the multimedia objects and the placeholders of objects without a view of their own decide, without
// widgets: the icon, width and menu of each placeholder, when placeholders show, the player's course through
// opening, playing by itself and looping, the label texts, and the painters of the icons and both controls.
#pragma once

#include "foundation/MediaPlayer.h"

#include <QColor>
#include <QRect>

#include <functional>
#include <memory>
#include <string>

class QPainter;

// The icons of placeholders and multimedia objects, each 18 by 18 pixels.
enum class TMediaIcon {
    None,
    notepad,
    binary,
    html,
    lancia,
    ancora,
    hidden,
    dinhtml,
    dinlist,
    iniziof,
    nota,
    foglio,
    fogliolk,
    imagelk,
    fond,
    xcoord,
    ycoord,
    triang,
    par,
    dbdb,
    dbquery,
    dbbegin,
    dbend,
    dbcount,
    dbfirst,
    dblast,
    dbtesto,
    dbrep,
    dbsalto,
    flashlo,
};
inline constexpr int MediaIconCount = static_cast<int>(TMediaIcon::flashlo);
const char *MediaIconName(TMediaIcon icon);
// Draws the icon with its top left corner at At.
void PaintMediaIcon(QPainter &painter, TMediaIcon icon, QPoint at);

// ---- placeholders

enum class TPanelPopup { Comment, Input, FormStart };

struct TBelPanelLook {
    TMediaIcon Icon = TMediaIcon::None;
    int Width = 18;
    TPanelPopup Popup = TPanelPopup::Comment;
    bool OwnPopup = false;
};
// The look of a placeholder for an object of Kind and Subtype.
TBelPanelLook BelPanelLook(unsigned kind, unsigned subtype);
// The icon shows while the page is edited; the triangle always, the anchor also in anchor preview.
bool BelPanelShowsIcon(TMediaIcon icon, bool readOnly, bool anchorPreview);
// Whether a placeholder in ReadOnly mode is laid out as one that looks different by mode.
bool BelPanelNeedsModeRefresh(bool hasObject, unsigned kind, unsigned subtype, bool readOnly, bool anchorPreview);
// What a wide placeholder writes beside its icon: the hint after its first ": " (empty without one).
std::string HintAfterColon(const std::string &hint);
void PaintBelPanel(QPainter &painter, const QRect &bounds, TMediaIcon icon, bool showIcon, const QString &text,
                   QColor colour);

// ---- multimedia objects

// The label lines of a multimedia object.
inline constexpr const char *MediaHint = "F11 to see Multimedia.\r\nRight mouse button for properties.";
inline constexpr const char *PluginHint =
    "Flash\xe2\x84\xa2 file will be shown here.\r\nRight mouse button for properties.";
inline constexpr int PlayerBarWidth = 141, PlayerBarHeight = 30;

bool MultimediaNeedsModeRefresh(unsigned subtype, bool readOnly, bool customIsLive, unsigned elementType);

// A sound or video object's player and its course. The control tells it the object's settings and the mode; it
// asks the installed player maker for a player, keeps the plays left and says what the label shows.
class TMultimediaModel {
public:
    unsigned Subtype = 0;
    bool Autostart = false;
    int LoopCount = 0;
    int PlaysLeft = 0;
    std::string Message;
    bool Play = false;
    bool ButtonsEnabled = false;
    bool HasLabel = false;
    bool LabelVisible = false;
    std::unique_ptr<TMediaPlayer> Player;
    // Whether a finished play may start again (the page is read-only and links are not being followed).
    std::function<bool()> MayReplay;
    // The plays left changed (the control keeps them in its object's record).
    std::function<void(int)> PlaysLeftChanged;

    bool IsVideo() const { return Subtype == 3 || Subtype == 4; }
    bool IsSound() const { return Subtype == 1 || Subtype == 2; }
    const std::string &FileName() const { return fileName_; }

    // Makes the player when there is none (False: no player can be made).
    bool EnsurePlayer();
    void FreePlayer() { Player.reset(); }
    // Takes the file to play (empty: the object has none): a missing file is told once through the prompter
    // and shown in the label; the player does not play then.
    void TakeFile(const std::string &path, bool readOnly);
    // Opens and (for an object that plays by itself) starts the player, or stops and closes it. True when a video
    // is to start once its window is ready (the control posts itself the start message).
    bool UpdatePlayer(bool play, bool autoJump);
    // The posted start of a video.
    void StartPosted();
    // A play ended: starts the next one while plays are left.
    void LoopNotify();
    std::string LabelText() const;

private:
    void StartOnePlay();
    void SetPlaysLeft(int value);

    std::string fileName_;
    std::string reportedMissing_;
};

// Paints a multimedia object: while read-only only the plug-in icon beside its label, while editing the icon, else
// the element's picture (Picture, may be nil), else a framed rectangle.
class TPicture;
void PaintMultimedia(QPainter &painter, const QRect &bounds, bool readOnly, TMediaIcon icon, bool labelVisible,
                     const TPicture *picture, QColor colour);
