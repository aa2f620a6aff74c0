// The control of a picture placed on a page (TMyyImage) and its click zones (TMyyZona): the picture or its
// mouse-over picture through the one image painter, GIF animation while read-only, the link around the picture
// and its hint, zones loaded from and stored into the object's record, zone clicks and the zone clipboard copy.
// What only the writer does (adding, deleting, ordering and pasting zones, resizing, scaling) lives in
// uMyyImageEdit.cpp and comes in through ImageEditing().
#pragma once

#include "document/uVekpicture.h"
#include "objects/uMyyVisual.h"
#include "objects/uMyyZoneModel.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class QMovie;
class TMyyImage;

// Posted by a zone to its picture when Delete is pressed on it; WParam the zone.
inline constexpr unsigned WM_DELETEZONE = 0xAE6D;

// A rectangular hot spot on a picture: it paints nothing (its frame lines show it while the picture is selected),
// follows its link when clicked while read-only, and is moved and sized by the author.
class TMyyZona : public TDragCustomControl {
    Q_OBJECT
public:
    explicit TMyyZona(TMyyImage *image);

    // The slot the zone was loaded from (0 to 29), renumbered by each store.
    int Slot = -1;
    bool IgnoreNextMouseUp = false;
    bool Clicked = false;
    bool HintShown = false;
    bool Moving = false;
    bool MoveArmed = false;
    int StartX = 0, StartY = 0, GrabX = 0, GrabY = 0;

    TMyyImage *Image() const;
    TVekoggetto *LinkObject() const { return linkObject_; }
    ZoneRect Rect() const { return {x(), y(), width(), height()}; }
    // The zone as its record: the link's page-local identifier (0 without a link object) and its rectangle.
    ClickZoneRecord ReadRecord() const;
    // Takes the record's rectangle, and its link when the zone stands on a picture of a page.
    void ApplyRecord(const ClickZoneRecord &record);
    // Binds the link object (nil: the document's page 0) and shows its description as hint.
    void SetLinkObject(TVekoggetto *object);
    void FollowLink();
    // A selected zone puts itself on the clipboard as "Pellio30 zone"; otherwise the picture copies itself.
    void CopyToClipboard();
    void CopySelection(bool wrapper) override
    {
        if (!wrapper)
            CopyToClipboard();
    }
    ClipRole ClipboardRole() const override { return ClipRole::Zone; }
    void PasteIntoPicture() override;
    void DeleteZone() override;

    bool IsOpaque() const override { return false; }
    bool JoinsFrameSetSelection() const override { return false; }
    void Click() override;
    void SetSelected(bool value) override;
    void Activate() override;
    void BeginResize(QObject *sender) override;
    void EndResize(QObject *sender) override;
    void SetReadOnly(bool value) override;
    // Zone cursors: the link cursor on a read-only or locked picture, the grab cursor on a selected zone.
    void UpdateCursor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A right click's menu: the frame set's zone menu, opened on this zone.
    void showMenu(TVekFrameSetLink &fs, QPoint where);

    TVekoggetto *linkObject_ = nullptr; // not owned: a page-local link or a document object
    std::int32_t linkId_ = 0;           // its identifier as the page sees it
};

class TMyyImage : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyImage(TVekPageModel *owner, QWidget *parent = nullptr);
    ~TMyyImage() override;

    // The mouse is over the picture and the mouse-over picture is shown.
    bool MouseOver = false;
    // Set when animation is switched off while the control has a parent, and while it is destroyed: it paints
    // nothing from then on.
    bool NoPaint = false;
    // The link object around the picture's character; nil when none.
    TVekoggetto *HotLink = nullptr;
    // The hint as the program keeps it ("short|long" when the link's description has both); the tooltip shows
    // its short part.
    std::string Hint;
    // The click zones, back to front: the last is the topmost (Qt children of the control).
    std::vector<TMyyZona *> Zones;

    // The displayed size of the object's record (100 by 100 for a record without one).
    QSize DisplayedSize() const;
    // The picture shown now: the mouse-over picture while the mouse is over, else the object's picture. The
    // control keeps its share while it shows it.
    std::shared_ptr<TVekpicture> ShownPicture() const;
    bool Animating() const;

    bool IsOpaque() const override;
    void LoadObject() override;
    void StoreToObject() override;
    void UpdateView() override;
    void UpdateSize(int width) override;
    void ReadOnlyClick() override;
    void DblClick() override;
    void SetReadOnly(bool value) override;
    void SetAnimated(bool value) override;
    void SetSelected(bool value) override;
    void BeginResize(QObject *sender) override;
    void EndResize(QObject *sender) override;
    void CopyToClipboard() override;
    bool CanPasteFormat(const char *format) const override;
    void PasteFromClipboard() override;
    int SelectedZoneIndex() const override;
    QObject *ZoneControl(int index) override;
    void PaintObject(QPainter &painter, const QRect &bounds) const override;

    // The link around the picture's character (sets HotLink, the cursor and the hint).
    TVekoggetto *UpdateHotLink();
    void FollowHotLink();
    void StopAnimation();
    void ClearZones();
    TMyyZona *ZoneByIndex(int slot) const;
    // Position in Zones of the selected zone; -1 when none.
    int SelectedZoneListIndex() const;

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void syncAnimation(const std::shared_ptr<TVekpicture> &shown);
    void stopMovie();

    std::shared_ptr<TVekpicture> moviePicture_; // the GIF the movie plays
    std::unique_ptr<QBuffer> movieData_;
    std::unique_ptr<QMovie> movie_;
};

// What the writer adds to pictures on pages; unset in the reader, whose pictures and zones never change.
struct ImageEditingHooks : plat::Service {
    // WM_DELETEZONE arrived for Zone (a zone of the picture's).
    std::function<void(TMyyImage &image, TMyyZona &zone)> DeleteZone;
    std::function<void(TMyyImage &image)> Paste;
    // A resize of the picture by its handles begins and ends (the zones are scaled at the end).
    std::function<void(TMyyImage &image)> BeginResize;
    std::function<void(TMyyImage &image)> EndResize;
    // A zone's resize by its handles begins, and a move by the mouse begins.
    std::function<void(TMyyZona &zone)> ZoneBeginResize;
    std::function<void(TMyyZona &zone)> ZoneMoveBegins;
};
ImageEditingHooks &ImageEditing();

// Makes the control of a picture on a page for the factory in the services.
QObject *MakeImageControl(TVekoggetto &object, TVekPageModel &page);
// Puts the picture control into the services' control factory; other classes go to the factory installed before.
void InstallImageControl();
