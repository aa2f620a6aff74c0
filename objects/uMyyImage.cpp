/*
 * Shows a placed picture as a widget and its click zones as child widgets on top of it. Loading
 * builds the zones from the object's record; storing writes them back and renumbers their slots. A
 * paint picks the picture to show, starts or stops the GIF player to match, and draws from the
 * two. A press on a zone arms a move that starts after a few pixels of travel, and the release
 * ends it or opens the menu. Deleting and pasting are handed to the ImageEditing() hooks.
 */
#include "uMyyImage.h"

#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/OxClipbrd.h"
#include "foundation/ProgramSwitches.h"
#include "foundation/u3Utils.h"
#include "foundation/uScreenCursors.h"
#include "objects/uMyyImagePainter.h"
#include "platform/HookSlots.h"
#include "platform/Messages.h"
#include "textbox/uVekboxView.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

#include <cstdlib>

namespace {

// The program's cursors for pictures and zones (the set the options chose): a link that is followed on a click, a
// picture link and an unselected zone while editing, and a selected zone that can be moved.
QCursor linkCursor()
{
    return ScreenCursor(crs::HandPoint);
}
QCursor pictureLinkCursor()
{
    return ScreenCursor(crs::LinkHand);
}
QCursor zoneCursor()
{
    return ScreenCursor(crs::ZoneHand);
}
QCursor grabCursor()
{
    return ScreenCursor(crs::Grab);
}

constexpr int kDefaultSide = 100;

bool applicationActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace

// ---------------------------------------------------------------- TMyyZona

TMyyZona::TMyyZona(TMyyImage *image) : TDragCustomControl(image)
{
    resize(30, 30);
    RedrawOnMove = true;
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setCursor(linkCursor());
}

TMyyImage *TMyyZona::Image() const
{
    return qobject_cast<TMyyImage *>(parentWidget());
}

ClickZoneRecord TMyyZona::ReadRecord() const
{
    return ClickZoneRecord::Make(linkObject_ ? linkId_ : 0, Rect());
}

// The identifier is looked up in the page's text if there is one, else among the page's local
// objects when it is of the local kind, else in the picture's document. Without an owner page the
// rectangle is not taken either.
void TMyyZona::ApplyRecord(const ClickZoneRecord &record)
{
    TMyyImage *image = Image();
    if (!image || !image->OwnerPage())
        return;
    TVekoggetto *link = nullptr;
    if (TVektesto *text = GetControlPageText(image))
        link = text->ObjectById(record.Link);
    else if (KindOfId(record.Link) == LocalIdKind)
        link = image->OwnerPage()->LocalObject(record.Link);
    else if (image->Obj() && image->Obj()->Set)
        link = image->Obj()->Set->Objects().ObjectById(record.Link);
    SetLinkObject(link);
    SetBounds(record.Left, record.Top, record.Width, record.Height);
}

void TMyyZona::SetLinkObject(TVekoggetto *object)
{
    linkObject_ = object;
    // Both early returns below leave 0 here, so a zone bound to the first page by default still
    // stores link 0 although linkObject_ is set.
    linkId_ = 0;
    TMyyImage *image = Image();
    if (!image || !image->OwnerPage())
        return;
    if (!object) {
        setToolTip(QString());
        // A zone without a link of its own leads to the document's first page, the identifier 0 it is stored with.
        TVekoggetto *picture = image->Obj();
        linkObject_ = picture && picture->Set ? picture->Set->Objects().ObjectById(0) : nullptr;
        return;
    }
    // This must be the identifier ApplyRecord will look up again: the text's own if the page has a
    // text, otherwise the page-local one, and the document's when there is no local one.
    if (TVektesto *text = GetControlPageText(image))
        linkId_ = object->IsContainedIn(text);
    else
        linkId_ = object->LocalId != NoObject ? object->LocalId : object->Id();
    setToolTip(CodecOf(object->Set).Decode(ShortHint(object->Description())));
}

void TMyyZona::FollowLink()
{
    if (!parentWidget() || !linkObject_)
        return;
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->FollowLink(this, linkObject_);
}

void TMyyZona::CopyToClipboard()
{
    // Picture and zone pass the copy to each other without looping: the picture calls back only a
    // zone that is selected, and a selected zone does not take this branch.
    if (!IsSelected()) {
        if (TMyyImage *image = Image())
            image->CopyToClipboard();
        return;
    }
    OxClipboard().SetStream(ZoneClipFormat, ZoneClipData(ReadRecord()));
    if (TVekFrameSetLink *fs = GetFrameSet())
        fs->SetCurrentControl(this);
}

void TMyyZona::UpdateCursor()
{
    const TMyyImage *image = Image();
    if (image && (image->IsReadOnly() || image->IsLocked()))
        setCursor(linkCursor());
    else
        setCursor(IsSelected() ? grabCursor() : zoneCursor());
}

void TMyyZona::Click()
{
    Clicked = true;
    if (IsReadOnly())
        FollowLink();
    TDragCustomControl::Click();
}

void TMyyZona::SetSelected(bool value)
{
    if (value == IsSelected())
        return;
    TDragCustomControl::SetSelected(value);
    UpdateCursor();
}

void TMyyZona::Activate()
{
    TDragCustomControl::Activate();
    if (IsSelected())
        if (TVekFrameSetLink *fs = GetFrameSet())
            fs->SetCurrentControl(this);
}

void TMyyZona::PasteIntoPicture()
{
    if (TMyyImage *image = Image())
        image->PasteFromClipboard();
}

// The hook installed by the editing code deletes this zone before the call returns, so neither
// this method nor its caller may touch the zone afterwards.
void TMyyZona::DeleteZone()
{
    TMyyImage *image = Image();
    if (image)
        plat::CallSlot("ImageEditingHooks::DeleteZone", ImageEditing().DeleteZone, *image, *this);
}

void TMyyZona::BeginResize(QObject *)
{
    // A move has already been announced through ZoneMoveBegins, which takes its own backup; a
    // resize reported during the move would add a second one.
    if (Moving)
        return;
    plat::CallSlot("ImageEditingHooks::ZoneBeginResize", ImageEditing().ZoneBeginResize, *this);
}

void TMyyZona::EndResize(QObject *)
{
    if (IsSelected())
        if (TVekFrameSetLink *fs = GetFrameSet())
            fs->SetCurrentControl(this);
    if (CanTakeFocus())
        setFocus(Qt::OtherFocusReason);
}

void TMyyZona::SetReadOnly(bool value)
{
    TDragCustomControl::SetReadOnly(value);
    UpdateCursor();
}

void TMyyZona::paintEvent(QPaintEvent *)
{
    // A zone is seen only through its frame lines and handles.
}

void TMyyZona::mousePressEvent(QMouseEvent *event)
{
    TDragCustomControl::mousePressEvent(event);
    if (IgnoreNextMouseUp)
        return;
    HintShown = false;
    const QPoint point = event->position().toPoint();
    if (TMyyImage *image = Image())
        if (TVekbox *box = image->ParentBox()) {
            box->PressPoint = mapTo(box, point);
            box->PressButton = event->button();
        }
    if (event->button() == Qt::RightButton || IsReadOnly())
        return;
    if (CanTakeFocus())
        setFocus(Qt::MouseFocusReason);
    MoveArmed = true;
    StartX = point.x();
    StartY = point.y();
}

void TMyyZona::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (IgnoreNextMouseUp)
        return;
    const QPoint p = event->position().toPoint();
    // The move starts when either axis is more than 4 pixels from the press: pressed at 10, 10,
    // the zone stays put at 14, 10 and starts at 15, 10. Smaller shakes remain a click.
    if (MoveArmed) {
        if (p.x() >= 20000) {
            MoveArmed = false;
        } else if (std::abs(p.y() - StartY) > 4 || std::abs(p.x() - StartX) > 4) {
            MoveArmed = false;
            // Set before SetDragging so that a BeginResize arriving during the drag is ignored.
            Moving = true;
            // The grab point is where the threshold was crossed, not where the button went down,
            // so the zone does not jump by those pixels at the start.
            GrabX = p.x();
            GrabY = p.y();
            BorderGroup()->SetDragging(true);
            plat::CallSlot("ImageEditingHooks::ZoneMoveBegins", ImageEditing().ZoneMoveBegins, *this);
            setCursor(Qt::SizeAllCursor);
        }
    }
    if (Moving) {
        // The event position is relative to the moving zone, so the zone's own position is added:
        // a zone at x 40, grabbed at 15, with the mouse now at 18 goes to 18 + 40 - 15 = 43.
        BorderGroup()->SetGroupBounds(p.x() + x() - GrabX, p.y() + y() - GrabY, width(), height());
    } else if (!HintShown && linkObject_) {
        setToolTip(CodecOf(linkObject_->Set).Decode(ShortHint(linkObject_->Description())));
        HintShown = true;
    }
}

void TMyyZona::mouseReleaseEvent(QMouseEvent *event)
{
    HintShown = false;
    if (IgnoreNextMouseUp) {
        // This release belongs to a double click that has already followed the link; passing it to
        // the base would count it as another click.
        IgnoreNextMouseUp = false;
        event->accept();
        return;
    }
    const bool moved = Moving;
    if (moved) {
        BorderGroup()->SetDragging(false);
        setCursor(grabCursor());
    }
    TVekFrameSetLink *fs = GetFrameSet();
    const bool editable = !IsReadOnly() && !IsLocked();
    if (event->button() == Qt::RightButton && editable && CanTakeFocus())
        setFocus(Qt::MouseFocusReason);
    if (IsSelected() && !moved && fs)
        fs->SetCurrentControl(this);
    if (moved) {
        if (CanTakeFocus())
            setFocus(Qt::MouseFocusReason);
        Moving = false;
    }
    MoveArmed = false;
    if (event->button() == Qt::RightButton && !moved && fs)
        showMenu(*fs, mapToGlobal(event->position().toPoint()));
    // The click (a read-only zone follows its link) comes from the base.
    TDragCustomControl::mouseReleaseEvent(event);
}

void TMyyZona::showMenu(TVekFrameSetLink &fs, QPoint where)
{
    // A zone of a locked picture in editing mode belongs to a header or footer, as its picture does.
    const TMyyImage *image = Image();
    if (image && image->IsLocked() && !image->IsReadOnly()) {
        fs.InactivePopup(this, where);
    } else if (QMenu *menu = fs.ObjectPopup(TFramePopup::MapZone)) {
        SetPopupComponent(menu, this);
        menu->popup(where);
    }
}

void TMyyZona::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    IgnoreNextMouseUp = true;
    FollowLink();
}

void TMyyZona::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    // With Shift, Ctrl or Alt the key is accepted but does nothing. The message is posted because
    // the deletion destroys this zone, which must not happen while its own key handler is still
    // running.
    if (event->key() == Qt::Key_Delete &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        plat::postMessage(QPointer<QObject>(Image()), WM_DELETEZONE, reinterpret_cast<std::intptr_t>(this));
}

// ---------------------------------------------------------------- TMyyImage

TMyyImage::TMyyImage(TVekPageModel *owner, QWidget *parent) : TMyyVisual(owner, parent)
{
    FocusSelects = false;
    UndoCaption = "Modify image";
}

// The zones are deleted here and not left to QWidget's destructor: by then the parent is no longer
// a TMyyImage, and Image() would return null in them.
TMyyImage::~TMyyImage()
{
    NoPaint = true;
    ClearZones();
    stopMovie();
}

QSize TMyyImage::DisplayedSize() const
{
    const TVekoggetto *object = Obj();
    if (!object)
        return {kDefaultSide, kDefaultSide};
    // Each side falls back on its own: a record of 0 by 40 is displayed at 100 by 40.
    const int w = vek::PlacedPicture(*object).Width();
    const int h = vek::PlacedPicture(*object).Height();
    return {w > 0 ? w : kDefaultSide, h > 0 ? h : kDefaultSide};
}

std::shared_ptr<TVekpicture> TMyyImage::ShownPicture() const
{
    TVekoggetto *object = Obj();
    if (!object)
        return nullptr;
    if (MouseOver)
        if (auto over = ObjectMouseOverPicture(*object); over && !over->Empty())
            return over;
    return ObjectPicture(*object);
}

bool TMyyImage::Animating() const
{
    return movie_ && movie_->state() == QMovie::Running;
}

bool TMyyImage::IsOpaque() const
{
    const auto shown = ShownPicture();
    return shown && !shown->Empty() && shown->IsOpaque();
}

void TMyyImage::LoadObject()
{
    ClearZones();
    TVekoggetto *object = Obj();
    if (!object)
        return;
    TakeOwnPopup(TFramePopup::Image);
    UpdateView();
    for (const TLoadedZone &loaded : ReadZoneSlots(vek::PlacedPicture(*object).ZoneBytes())) {
        auto *zone = new TMyyZona(this);
        zone->Slot = loaded.Slot;
        zone->SetReadOnly(IsReadOnly());
        zone->ApplyRecord(loaded.Zone);
        zone->UpdateCursor();
        Zones.push_back(zone);
        zone->show();
    }
    // New zones have no frame yet, and SetSelected returns early when the value is unchanged, so a
    // picture already selected must show the frames here.
    if (IsSelected())
        for (TMyyZona *zone : Zones)
            zone->ShowFrame(true);
}

void TMyyImage::StoreToObject()
{
    TVekoggetto *object = Obj();
    if (!object)
        return;
    std::vector<ClickZoneRecord> records;
    records.reserve(Zones.size());
    for (const TMyyZona *zone : Zones)
        records.push_back(zone->ReadRecord());
    vek::PlacedPictureEdit(*object).SetZoneBytes(WriteZoneSlots(records));
    // Slots count from the end of Zones: with A, B, C in the list, C gets 0, B gets 1 and A gets
    // 2. Once MaxZones slots are given out, the remaining zones get -1.
    int slot = 0;
    for (auto it = Zones.rbegin(); it != Zones.rend(); ++it)
        (*it)->Slot = slot < MaxZones ? slot++ : -1;
}

void TMyyImage::UpdateView()
{
    UpdateHotLink();
    UpdateSize(0);
}

void TMyyImage::UpdateSize(int width)
{
    TMyyVisual::UpdateSize(width);
    TVekoggetto *object = Obj();
    if (!object)
        return;
    if (TVekoggetto *pictureObject = object->ImageObject()) {
        int w = vek::Picture(*pictureObject).Width();
        int h = vek::Picture(*pictureObject).Height();
        if (w <= 0 || h <= 0)
            if (const auto picture = ObjectPicture(*object); picture && !picture->Empty())
                w = picture->Width(), h = picture->Height();
        const vek::PlacedPictureEdit placed(*object);
        // Only a changed original size resets the displayed one, so scaling survives an ordinary
        // update: a 200 by 100 picture shown at 400 by 200 stays so, but if the original becomes
        // 300 by 150, both sizes become 300 by 150.
        if (w > 0 && h > 0 && (placed.PictureWidth() != w || placed.PictureHeight() != h)) {
            placed.SetPictureWidth(w);
            placed.SetPictureHeight(h);
            placed.SetWidth(w);
            placed.SetHeight(h);
        }
    }
    resize(DisplayedSize());
}

// Looks the link up again from the object and the control's position, so HotLink is only as fresh
// as the last call. Without a parent or an object, cursor and hint are left as they were.
TVekoggetto *TMyyImage::UpdateHotLink()
{
    TVekoggetto *object = Obj();
    if (!parentWidget() || !object) {
        HotLink = nullptr;
        return nullptr;
    }
    const TVekbox *box = ParentBox();
    HotLink = box ? box->Model().ControlLinkObject(object, x(), y()) : nullptr;
    const bool reading = IsReadOnly() || IsLocked();
    if (HotLink)
        setCursor(reading ? linkCursor() : pictureLinkCursor());
    else
        unsetCursor();
    // Link description and note are left out of a read-only picture's hint. The test is for
    // read-only alone, so a locked picture still gets both.
    const std::string description = HotLink && !IsReadOnly() ? HotLink->Description() : std::string();
    std::string comment;
    if (!IsReadOnly())
        if (plat::MemoryStream *notes = object->Secondary(); notes && notes->size() > 5)
            comment = StreamPreview(notes);
    Hint = ImageHint(description, vek::PlacedPicture(*object).Name(), comment);
    // The hint is the document's own text: its link's description, the picture's alternative text, its note.
    setToolTip(CodecOf(object->Set).Decode(ShortHint(Hint)));
    return HotLink;
}

void TMyyImage::FollowHotLink()
{
    if (TVekoggetto *link = UpdateHotLink())
        if (TVekFrameSetLink *fs = GetFrameSet())
            fs->FollowLink(this, link);
}

void TMyyImage::ReadOnlyClick()
{
    FollowHotLink();
}

void TMyyImage::DblClick()
{
    FollowHotLink();
    TMyyVisual::DblClick();
}

void TMyyImage::SetReadOnly(bool value)
{
    if (value == IsReadOnly())
        return;
    TMyyVisual::SetReadOnly(value);
    for (TMyyZona *zone : Zones) {
        zone->SetReadOnly(value);
        zone->UpdateCursor();
    }
    if (parentWidget() && isVisible())
        UpdateHotLink();
    if (value)
        update(); // the animation starts at the next paint
    else
        StopAnimation();
}

void TMyyImage::SetAnimated(bool value)
{
    TMyyVisual::SetAnimated(value);
    // The still picture stays: only the animation stops.
    if (!value)
        StopAnimation();
    update();
}

void TMyyImage::SetSelected(bool value)
{
    if (value == IsSelected())
        return;
    TMyyVisual::SetSelected(value);
    for (TMyyZona *zone : Zones)
        zone->ShowFrame(value);
}

void TMyyImage::BeginResize(QObject *sender)
{
    plat::CallSlot("ImageEditingHooks::BeginResize", ImageEditing().BeginResize, *this);
    TMyyVisual::BeginResize(sender);
}

void TMyyImage::EndResize(QObject *sender)
{
    // The hook scales the zones from the displayed size still in the record to the control's new
    // size, so it runs before the base acts on the resize.
    plat::CallSlot("ImageEditingHooks::EndResize", ImageEditing().EndResize, *this);
    TMyyVisual::EndResize(sender);
}

void TMyyImage::CopyToClipboard()
{
    StopAnimation();
    if (const int selected = SelectedZoneListIndex(); selected >= 0) {
        Zones[static_cast<std::size_t>(selected)]->CopyToClipboard();
        return;
    }
    // Changes to the zones live only in the widgets until they are stored; the record must hold
    // them before the base makes its copy.
    StoreToObject();
    TMyyVisual::CopyToClipboard();
}

bool TMyyImage::CanPasteFormat(const char *format) const
{
    const std::string f = format ? format : "";
    return f == PictureClipFormat || f == ZoneClipFormat || f == LibraryPictureClipFormat || f == "image/bmp" ||
           f == "image/x-wmf";
}

void TMyyImage::PasteFromClipboard()
{
    plat::CallSlot("ImageEditingHooks::Paste", ImageEditing().Paste, *this);
}

// Gives the slot, not the list position. A newly inserted zone has slot -1 until a store numbers
// it, so -1 does not prove that nothing is selected.
int TMyyImage::SelectedZoneIndex() const
{
    const int i = SelectedZoneListIndex();
    return i < 0 ? -1 : Zones[static_cast<std::size_t>(i)]->Slot;
}

QObject *TMyyImage::ZoneControl(int index)
{
    return ZoneByIndex(index);
}

TMyyZona *TMyyImage::ZoneByIndex(int slot) const
{
    for (auto it = Zones.rbegin(); it != Zones.rend(); ++it)
        if ((*it)->Slot == slot)
            return *it;
    return nullptr;
}

int TMyyImage::SelectedZoneListIndex() const
{
    for (int i = static_cast<int>(Zones.size()) - 1; i >= 0; --i)
        if (Zones[static_cast<std::size_t>(i)]->IsSelected())
            return i;
    return -1;
}

void TMyyImage::ClearZones()
{
    // Read-only first: a zone going away must not pass its focus and selection on.
    for (TMyyZona *zone : Zones)
        zone->SetReadOnly(true);
    // The list is emptied before the first delete, so code running from a zone's destruction finds
    // no zones instead of pointers to deleted ones.
    std::vector<TMyyZona *> going;
    going.swap(Zones);
    for (TMyyZona *zone : going)
        delete zone;
}

void TMyyImage::StopAnimation()
{
    stopMovie();
}

void TMyyImage::stopMovie()
{
    // The movie reads from the buffer, so it has to go first.
    movie_.reset();
    movieData_.reset();
    moviePicture_.reset();
}

// Called from paintEvent before the drawing. A movie needs a read-only, animated picture with more
// than one frame and its bytes at hand; a change of picture, such as the mouse-over one coming in,
// stops the old movie first.
void TMyyImage::syncAnimation(const std::shared_ptr<TVekpicture> &shown)
{
    if (shown != moviePicture_)
        stopMovie();
    const bool animate = shown && IsReadOnly() && IsAnimated() && shown->FrameCount() > 1 && !shown->Bytes().isEmpty();
    if (!animate) {
        stopMovie();
        return;
    }
    // Movie frames cause paints and paints come here, so a movie already made must be left alone
    // or it would start over with each frame.
    if (movie_)
        return;
    moviePicture_ = shown;
    movieData_ = std::make_unique<QBuffer>();
    movieData_->setData(shown->Bytes());
    movieData_->open(QIODevice::ReadOnly);
    movie_ = std::make_unique<QMovie>(movieData_.get(), "gif");
    connect(movie_.get(), &QMovie::frameChanged, this, [this] { update(); });
    movie_->start();
}

void TMyyImage::PaintObject(QPainter &painter, const QRect &bounds) const
{
    const auto shown = ShownPicture();
    if (!shown)
        return;
    QImage frame;
    // A frame is taken only from a movie of the very picture shown; otherwise, or when the frame
    // is null, the painter gets the picture alone.
    if (movie_ && moviePicture_ == shown)
        frame = movie_->currentImage();
    TMyyImagePaintOptions options;
    options.Frame = frame.isNull() ? nullptr : &frame;
    PaintPlacedImage(painter, shown.get(), bounds, options);
}

void TMyyImage::paintEvent(QPaintEvent *)
{
    if (NoPaint || !isVisible() || !parentWidget() || Switches().ProgramClosing || Switches().GifBusy)
        return;
    const auto shown = ShownPicture();
    syncAnimation(shown);
    {
        QPainter painter(this);
        PaintObject(painter, rect());
    }
    // While there is no link, each completed paint looks for one, so a link put around the picture
    // later is found at the next repaint.
    if (!HotLink)
        UpdateHotLink();
}

bool TMyyImage::event(QEvent *event)
{
    if (const auto *message = plat::asMessage(event, WM_DELETEZONE)) {
        // Only a zone of this picture's is taken: the message names it by address.
        for (TMyyZona *zone : Zones)
            if (reinterpret_cast<std::intptr_t>(zone) == message->wParam) {
                // The installed hook erases the zone from Zones, which invalidates this loop's
                // iterators, so the break must follow at once. A zone already gone from the list
                // is not found, and its message is dropped.
                plat::CallSlot("ImageEditingHooks::DeleteZone", ImageEditing().DeleteZone, *this, *zone);
                break;
            }
        return true;
    }
    return TMyyVisual::event(event);
}

void TMyyImage::enterEvent(QEnterEvent *event)
{
    TMyyVisual::enterEvent(event);
    TVekoggetto *object = Obj();
    if (IsSelected() || !object || !applicationActive())
        return;
    if (auto over = ObjectMouseOverPicture(*object); over && !over->Empty()) {
        MouseOver = true;
        update();
    }
}

void TMyyImage::leaveEvent(QEvent *event)
{
    TMyyVisual::leaveEvent(event);
    State.LastMouseX = State.LastMouseY = -1;
    if (IsSelected() || !MouseOver || !applicationActive())
        return;
    MouseOver = false;
    update();
}

ImageEditingHooks &ImageEditing()
{
    return plat::services().Get<ImageEditingHooks>();
}

// If the page object is not a widget, the cast gives null and the control has no parent;
// paintEvent then draws nothing.
QObject *MakeImageControl(TVekoggetto &, TVekPageModel &page)
{
    return new TMyyImage(&page, qobject_cast<QWidget *>(page.PageObject()));
}

void InstallImageControl()
{
    EngineServices &engine = Engine();
    // The old factory is copied into the lambda before the assignment replaces it, so factories
    // form a chain, which ends in null when there was none before.
    engine.Controls = [previous = engine.Controls](ControlClass cls, TVekoggetto &object,
                                                   TVekPageModel &page) -> QObject * {
        if (cls == ControlClass::TMyyImage)
            return MakeImageControl(object, page);
        return previous ? previous(cls, object, page) : nullptr;
    };
}
