/*
 * Builds the page widgets for marker objects and for multimedia or data-source elements, and ties
 * them to the document, the frame set and the player model. LoadObject sets up the first view and
 * the menu; UpdateView reads the stored object again and derives icon, size, player bar, label and
 * inner control from it. With a player it then calls UpdatePlayer, so the file and the display
 * rectangle have to be settled before that. Fixed sizes are set in UpdateView, percentages in
 * UpdateSize, and StoreResizedSize writes either form back.
 */
#include "objects/uMyyMultimedia.h"

#include "document/EngineServices.h"
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekpicture.h"
#include "document/uVekset.h"
#include "objects/uMyyForms.h"
#include "objects/uMyyZoneModel.h"
#include "platform/Win1252.h"
#include "textbox/KeptText.h"
#include "textbox/uVekboxView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// The stored fields hold 16 bits, so a value stops at the limits instead of wrapping: 40000
// becomes 32767, where a bare cast would give -25536.
std::int16_t clampI16(int v)
{
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

// Subtypes are compared as ranges below (Sound to Video2, up to Plugin, from Instance on), so the
// code depends on the order of these enumerators.
constexpr unsigned Sound = static_cast<unsigned>(vek::MediaType::Sound);
constexpr unsigned Video = static_cast<unsigned>(vek::MediaType::Video);
constexpr unsigned Video2 = static_cast<unsigned>(vek::MediaType::Video2);
constexpr unsigned Plugin = static_cast<unsigned>(vek::MediaType::Plugin);
constexpr unsigned Instance = static_cast<unsigned>(vek::MediaType::Instance);

// The size a multimedia element or a data-source element is shown at: both keep it in the same places, each kind
// read through its own view.
struct StoredSize {
    bool percent;
    int width, height;
};
// Whatever is not multiMedia is read as a data source, so a caller must pass one of these two
// kinds.
StoredSize SizeOf(const TVekoggetto &o)
{
    if (o.Kind == multiMedia) {
        const vek::Media m(o);
        return {m.Percent(), m.Width(), m.Height()};
    }
    const vek::DataSource d(o);
    return {d.Percent(), d.Width(), d.Height()};
}

} // namespace

// ---- placeholders

TMyyBelPanel::TMyyBelPanel(TVekPageModel *owner, QWidget *parent) : TMyyVisual(owner, parent)
{
    resize(18, 18);
    BorderGroup()->SetSizingMode(0);
    UndoCaption = "Modify object";
}

// LoadObject may have given this pointer to the page, so it is taken back before the panel goes.
// Both removals run whatever the subtype, so a panel that never registered passes through them
// too.
TMyyBelPanel::~TMyyBelPanel()
{
    if (TVekPageModel *page = OwnerPage(); page && page->PageObject()) {
        page->RemoveAutoLink(this);
        page->RemoveAnchor(this);
    }
}

// Subtype numbers repeat between kinds (11 is used by shortObj and by inputDin), so the kind is
// tested before the number.
bool TMyyBelPanel::Subtype(unsigned value) const
{
    return Obj() && Obj()->Kind == shortObj && Obj()->Subtype() == value;
}

bool TMyyBelPanel::AnchorPreview() const
{
    const TVekFrameSetLink *fs = const_cast<TMyyBelPanel *>(this)->GetFrameSet();
    return fs && fs->AnchorPreviewShown();
}

void TMyyBelPanel::LoadObject()
{
    UpdateView();
    TVekoggetto *o = Obj();
    if (!o)
        return;
    // The look depends on kind and subtype alone, so it is set here at loading, while UpdateView
    // renews just the hint.
    const TBelPanelLook look = BelPanelLook(o->Kind, o->Subtype());
    Icon = look.Icon;
    resize(look.Width, 18);
    if (look.OwnPopup) {
        TakeOwnPopup(look.Popup == TPanelPopup::FormStart ? TFramePopup::FormStart : TFramePopup::Input);
    } else {
        // A panel without a menu of its own borrows the frame set's comment menu; without a frame
        // set it has none.
        TVekFrameSetLink *fs = GetFrameSet();
        PopupMenu = fs ? fs->ObjectPopup(TFramePopup::Comment) : nullptr;
    }
    // Subtype 13 registers as an auto link and 14 as an anchor, which lets the page reach
    // AutoLinkObject, or AnchorNumber and AnchorPosition, through the panel.
    if (TVekPageModel *page = OwnerPage()) {
        if (Subtype(13))
            page->AddAutoLink(this);
        else if (Subtype(14))
            page->AddAnchor(this);
    }
}

void TMyyBelPanel::UpdateView()
{
    TVekoggetto *o = Obj();
    if (!o || !parentWidget())
        return;
    TVekFrameSetLink *fs = GetFrameSet();
    // For subtype 28 the frame set works out the hint, which is empty when there is no frame set.
    // The hint is kept in the document's bytes and decoded when shown.
    Hint = Subtype(28) ? (fs ? fs->ObjectHint(*o) : std::string()) : o->Description();
    setToolTip(CodecOf(o->Set).Decode(ShortHint(Hint)));
    update();
}

bool TMyyBelPanel::NeedsModeRefresh(bool readOnly) const
{
    const TVekoggetto *o = Obj();
    return BelPanelNeedsModeRefresh(o != nullptr, o ? o->Kind : 0, o ? o->Subtype() : 0, readOnly, AnchorPreview());
}

void TMyyBelPanel::SetReadOnly(bool value)
{
    TMyyVisual::SetReadOnly(value);
    // Whether the icon shows depends on the mode, and PaintObject asks for the mode each time, so
    // a repaint is enough.
    update();
}

void TMyyBelPanel::ReadOnlyClick()
{
    TVekFrameSetLink *fs = GetFrameSet();
    // Other markers ignore the click, and so does an anchor whose frame set is not read-only.
    if (Subtype(14) && fs && fs->IsReadOnly())
        fs->FollowLink(this, Obj());
}

void TMyyBelPanel::DblClick()
{
    AskProperties();
    TMyyVisual::DblClick();
}

void TMyyBelPanel::PaintObject(QPainter &painter, const QRect &bounds) const
{
    // The hint is the book's bytes: read in its code page, as the tool tip reads it.
    const QString text = CodecOf(Obj() ? Obj()->Set : nullptr).Decode(HintAfterColon(ShortHint(Hint)));
    PaintBelPanel(painter, bounds, Icon, BelPanelShowsIcon(Icon, IsReadOnly(), AnchorPreview()), text,
                  palette().color(QPalette::Window));
}

// The Subject field is the anchor's number here, while AutoLinkObject reads the same field as an
// object id. Without an object the number is -1.
int TMyyBelPanel::AnchorNumber() const
{
    return Obj() ? vek::Element(*Obj()).Subject() : -1;
}

TVekTextPos TMyyBelPanel::AnchorPosition() const
{
    TVekTextPos at;
    // Set before the search, so a panel outside a box or without an object answers with -1 as its
    // paragraph.
    at.ParaIndex = -1;
    if (TVekbox *box = ParentBox(); box && Obj())
        box->Model().FindControlPosition(Obj(), x(), y(), at);
    return at;
}

// The target is looked up at each call and not kept, so no pointer goes stale when the document
// changes.
TVekoggetto *TMyyBelPanel::AutoLinkObject() const
{
    TVektesto *text = GetControlPageText(this);
    return text && Obj() ? text->ObjectById(vek::Element(*Obj()).Subject()) : nullptr;
}

// ---- the player bar

TMyMediaPlayer::TMyMediaPlayer(TMultimediaModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    resize(PlayerBarWidth, PlayerBarHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    struct Step {
        QStyle::StandardPixmap icon;
        const char *tip;
        std::function<void(TMediaPlayer &)> act;
    };
    // Each row pairs a button with the player call it makes: Pause uses the player's Stop, while
    // Stop rewinds just as Back does.
    const Step steps[] = {
        {QStyle::SP_MediaSkipBackward, "Back", [](TMediaPlayer &p) { p.Rewind(); }},
        {QStyle::SP_MediaPlay, "Play", [](TMediaPlayer &p) { p.Play(1); }},
        {QStyle::SP_MediaPause, "Pause", [](TMediaPlayer &p) { p.Stop(); }},
        {QStyle::SP_MediaStop, "Stop", [](TMediaPlayer &p) { p.Rewind(); }},
    };
    for (const Step &step : steps) {
        auto *b = new QToolButton(this);
        b->setIcon(style()->standardIcon(step.icon));
        b->setToolTip(step.tip);
        b->setAutoRaise(true);
        row->addWidget(b);
        buttons_.push_back(b);
        // The handler asks the model for its player at each click, so it survives the player being
        // freed or made again. The action is copied in because the table ends with the
        // constructor.
        connect(b, &QToolButton::clicked, this, [this, act = step.act] {
            if (!model_.Player)
                return;
            // A player that cannot do what was pressed does nothing.
            try {
                // A closed player first opens the model's file. Without a file name the action
                // goes to the player as it is, and a TMediaError from it is dropped.
                if (model_.Player->State() == TMediaState::Closed && !model_.FileName().empty())
                    model_.Player->Open(model_.FileName());
                act(*model_.Player);
            } catch (const TMediaError &) {
            }
        });
    }
    SyncButtons();
}

// The bar does not watch the model, so the control's UpdatePlayer calls this once the model has
// settled ButtonsEnabled.
void TMyMediaPlayer::SyncButtons()
{
    for (QToolButton *b : buttons_)
        b->setEnabled(model_.ButtonsEnabled);
}

void TMyMediaPlayer::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && OnMouseUp)
        OnMouseUp();
}

// ---- multimedia objects

TMyyMultimedia::TMyyMultimedia(TVekPageModel *owner, QWidget *parent) : TMyyVisual(owner, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    FocusSelects = false;
    BorderGroup()->SetSizingMode(2);
    UndoCaption = "Modify multimedia";
    HasOwnPopup = true;
    // The model asks this before it repeats a play: repeats need a read-only frame set that is not
    // auto-jumping, and without a frame set the answer is no.
    Media.MayReplay = [this] {
        TVekFrameSetLink *fs = GetFrameSet();
        return fs && !fs->AutoJumping() && fs->IsReadOnly();
    };
    // The remaining plays are kept in the element itself. The kind is tested because this control
    // also serves data-source elements, which are not edited through MediaEdit.
    Media.PlaysLeftChanged = [this](int left) {
        if (Obj() && Obj()->Kind == multiMedia)
            vek::MediaEdit(*Obj()).SetPlaysLeft(clampI16(left));
    };
}

TMyyMultimedia::~TMyyMultimedia()
{
    // The player's end report must not reach a control that is going.
    if (Media.Player)
        Media.Player->OnEnd = nullptr;
}

// Without an object this gives 0, which is below Instance, so the form value methods then do
// nothing.
unsigned TMyyMultimedia::Subtype() const
{
    return Obj() ? Obj()->Subtype() : 0;
}

// The element stores an object number, looked up in its own set; a number that leads to nothing,
// or to an object of another kind, counts as no component.
TVekoggetto *TMyyMultimedia::CustomObject() const
{
    TVekoggetto *o = Obj();
    if (!o || o->Kind != multiMedia || !o->Set)
        return nullptr;
    TVekoggetto *c = o->Set->Objects().ObjectById(vek::Media(*o).Played());
    return c && c->Kind == custom ? c : nullptr;
}

void TMyyMultimedia::LoadObject()
{
    UpdateView();
    TakeOwnPopup(TFramePopup::Multimedia);
}

void TMyyMultimedia::FreePlayer()
{
    // The bar goes before the player its buttons act on. Deleting it also clears the guarded
    // pointer, so the later tests of Player see that there is no bar.
    delete Player.data();
    Media.FreePlayer();
}

void TMyyMultimedia::CreateLabel()
{
    // UpdateView calls this on each refresh, so an existing label is kept.
    if (InfoLabel)
        return;
    InfoLabel = new QLabel(this);
    QFont font("Arial");
    InfoLabel->setFont(font);
    InfoLabel->setAttribute(Qt::WA_TranslucentBackground);
    // The 60 is the left offset of 56 plus a right margin of 4: a control 300 wide gets a label of
    // 240, and a very narrow one still gets 10.
    InfoLabel->setGeometry(56, 8, std::max(width() - 60, 10), 48);
    InfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Tells the model that its message has somewhere to show, which makes it compute LabelVisible
    // and close the player when it does not play.
    Media.HasLabel = true;
}

void TMyyMultimedia::resizeEvent(QResizeEvent *event)
{
    TMyyVisual::resizeEvent(event);
    // Keeps the same right margin of 4 that CreateLabel starts with.
    if (InfoLabel)
        InfoLabel->resize(std::max(width() - InfoLabel->x() - 4, 10), InfoLabel->height());
    if (InnerControl)
        InnerControl->setGeometry(rect());
}

void TMyyMultimedia::UpdateView()
{
    TVekoggetto *o = Obj();
    if (!o || !parentWidget())
        return;
    // Cleared first because the element may have changed since the last view; the branches below
    // set again just what applies now.
    Icon = TMediaIcon::None;
    ElementPicture.reset();
    const unsigned subtype = Subtype();
    const bool isMedia = o->Kind == multiMedia;
    // Up to Plugin the element refers to a media object. An Instance refers to a component
    // instead, which CustomObject finds.
    TVekoggetto *media = isMedia && subtype <= Plugin ? o->ImageObject() : nullptr;
    // 7 is the number the model code uses for a data-source element, as in NeedsModeRefresh.
    Media.Subtype = isMedia ? subtype : 7;
    Media.Autostart = isMedia && vek::Media(*o).Autostart();
    // Only an element that plays by itself counts its plays.
    Media.LoopCount = isMedia ? vek::Media(*o).Loops() : 0;

    if (isMedia && subtype >= Sound && subtype <= Video2) {
        // The bar exists only together with a player. When none can be made, Player stays null and
        // a video is laid out like one that starts by itself.
        if (!Player && Media.EnsurePlayer()) {
            Player = new TMyMediaPlayer(Media, this);
            Player->hide();
            Player->OnMouseUp = [this] {
                // A click on the bar selects the control only while the page is edited and the
                // object is not locked.
                if (CanTakeFocus() && !IsReadOnly() && !IsLocked())
                    setFocus(Qt::MouseFocusReason);
            };
            ServeInner(Player);
        }
        if (Media.IsVideo())
            CreateLabel();
    } else if (isMedia && subtype == Plugin) {
        // The element may have been a sound or video before, so a player left from then is
        // dropped.
        FreePlayer();
        if (media) {
            CreateLabel();
            const std::string file = media->FileName();
            // The ending is compared in lower case, so "MOVIE.SWF" gets the icon too. Other
            // plug-in files show their name in the label.
            QString lower = plat::toQString(file).toLower();
            if (lower.endsWith(".swf"))
                Icon = TMediaIcon::flashlo;
            else
                Media.Message = file;
        }
    } else if (isMedia && subtype == Instance) {
        FreePlayer();
        if (TVekoggetto *c = CustomObject()) {
            // The inner control fits one component subtype. When that changes the old one is
            // deleted, which empties InnerControl, and the test further down makes the new one.
            if (c->Subtype() != CustomKind) {
                delete InnerControl.data();
                CustomKind = c->Subtype();
            }
        } else {
            delete InnerControl.data();
        }
    }

    // The file played: written out of the document when it lives there. Without one nothing plays.
    Media.Play = false;
    // TakeFile sets Media.Play to the read mode, or to false for a missing file; the UpdatePlayer
    // call near the end acts on it.
    if (Player && media)
        Media.TakeFile(media->DepackFile(), IsReadOnly());
    if (InfoLabel)
        InfoLabel->setText(plat::toQString(Media.LabelText()));

    const auto [percent, w, h] = SizeOf(*o);
    if (!isMedia || subtype >= Instance) {
        // Custom component instances and data-source elements: handles shown but inert.
        BorderGroup()->SetSizingMode(1);
        TVekFrameSetLink *fs = GetFrameSet();
        // In the read-only preview, a marker that needs a mode refresh shrinks to a width of 1
        // instead of 18.
        const bool sliver = NeedsModeRefresh(IsReadOnly()) && fs && fs->InPreviewMode();
        // Kinds 1 and 9 are fixed markers and 2 has a stored size, while 3 to 8 get their size
        // from MakeInnerControl. Data-source elements are treated as kind 1.
        const unsigned kind = isMedia ? CustomKind : 1;
        if (kind == 1 || kind == 9)
            resize(sliver ? 1 : 18, 18);
        else if (kind == 2 && !percent)
            resize(std::max(w, 1), std::max(h, 1));
        if (kind == 2)
            BorderGroup()->SetSizingMode(2);
        if (!isMedia) {
            const int type = static_cast<int>(vek::DataSource(*o).Use());
            const auto icon = [&](TMediaIcon i, int width = 0) {
                Icon = i;
                // A width of 0 keeps the size set above, and a sliver is never widened again.
                if (width && !sliver)
                    resize(width, height());
            };
            switch (type) {
            case 9: icon(TMediaIcon::dbtesto, 36); break;
            case 10: icon(TMediaIcon::dbdb); break;
            case 12: icon(TMediaIcon::dbquery); break;
            case 13: icon(TMediaIcon::dbbegin); break;
            case 14: icon(TMediaIcon::dbend); break;
            case 15: icon(TMediaIcon::dbcount); break;
            case 16: icon(TMediaIcon::dbfirst); break;
            case 17: icon(TMediaIcon::dblast); break;
            case 18: {
                const std::int32_t n = vek::DataSource(*o).Picture();
                // The element holds an index among the set's pictures. A negative or unmatched
                // index leaves ElementPicture null, and the painter then draws a plain box while
                // editing.
                TVekoggetto *picture = n >= 0 && o->Set ? o->Set->Objects().GetObject(immagine, n) : nullptr;
                ElementPicture = picture ? ObjectPicture(*picture) : nullptr;
                break;
            }
            case 19: icon(TMediaIcon::dbrep, 27); break;
            case 21: icon(TMediaIcon::dbsalto, 36); break;
            default: break;
            }
        }
        if (!InnerControl)
            MakeInnerControl();
    } else if (Media.IsSound()) {
        BorderGroup()->SetSizingMode(0);
        // A sound that starts by itself needs no buttons and shrinks to a note icon; any other
        // sound is just its bar, and the control takes the bar's size.
        if (Media.Autostart) {
            if (Player)
                Player->hide();
            resize(18, 18);
            Icon = TMediaIcon::nota;
        } else if (Player) {
            Player->move(0, 0);
            Player->show();
            resize(Player->size());
        }
    } else if (Media.IsVideo()) {
        BorderGroup()->SetSizingMode(2);
        const int bar = Player ? Player->height() : 0;
        // A percentage depends on the place around the control, so it is left to UpdateSize.
        if (!percent)
            resize(std::max(w, 1), std::max(h, 1));
        // Without a visible bar the picture fills the whole control and the label sits 8 from the
        // top.
        if (Media.Autostart || !Player) {
            if (Player)
                Player->hide();
            if (InfoLabel)
                InfoLabel->move(InfoLabel->x(), 8);
            DisplayRect = QRect(0, 0, width(), height());
        } else {
            Player->move(0, 0);
            Player->show();
            // The stored height is the picture's alone, so the bar is added on top: 320 by 240
            // with a bar 25 high gives a control 265 high, with DisplayRect starting at 25. The
            // control is never narrower than the bar.
            if (!percent)
                resize(std::max(w, Player->width()), h + bar);
            DisplayRect = QRect(0, bar, width(), height() - bar);
            if (InfoLabel)
                InfoLabel->move(InfoLabel->x(), bar + 8);
        }
    } else {
        BorderGroup()->SetSizingMode(2);
        if (!percent)
            resize(std::max(w, 1), std::max(h, 1));
    }

    // Comes after the layout because starting a video hands DisplayRect to the player.
    if (Player)
        UpdatePlayer(Media.Play);
    const QString hint = CodecOf(o->Set).Decode(ShortHint(o->Description()));
    setToolTip(hint);
    if (Player)
        Player->setToolTip(hint);
    update();
}

void TMyyMultimedia::MakeInnerControl()
{
    const TFormMetrics &m = FormMetrics();
    QWidget *inner = nullptr;
    QSize size;
    switch (CustomKind) {
    case 3:
        inner = new QLineEdit(this);
        size = {m.FormCharWidth * 20, m.FormControlHeight};
        break;
    case 4:
        inner = new QPlainTextEdit(this);
        // Ten rows of text plus 4 pixels, as for the list below.
        size = {m.FormCharWidth * 40, m.FormListItemHeight * 10 + 4};
        break;
    case 5:
        inner = new QRadioButton(this);
        size = {13, 13};
        break;
    case 6:
        inner = new QCheckBox(this);
        size = {13, 13};
        break;
    case 7:
        inner = new QListWidget(this);
        size = {m.FormListWidth, m.FormListItemHeight * 10 + 4};
        break;
    case 8:
        inner = new QComboBox(this);
        size = {m.FormListWidth, m.FormComboHeight};
        break;
    // Kinds 1, 2 and 9 have no inner control, so nothing is made and the size set by UpdateView
    // stays.
    default: return;
    }
    // A value typed into an instance belongs to the book: it is kept in its code page, and a letter the code page
    // lacks is refused as it is typed.
    const keptText::CodePageSource codePage = [this] { return CodePageOf(Obj() ? Obj()->Set : nullptr); };
    if (auto *line = qobject_cast<QLineEdit *>(inner))
        keptText::Watch(line, codePage, "The component's value");
    else if (auto *box = qobject_cast<QPlainTextEdit *>(inner))
        keptText::Watch(box, codePage, "The component's value");
    // The control takes the inner widget's size first. The geometry is then set by hand, because
    // resizeEvent serves only InnerControl, which is assigned last.
    resize(size);
    inner->setGeometry(rect());
    inner->show();
    ServeInner(inner);
    InnerControl = inner;
}

void TMyyMultimedia::PlaceDisplay()
{
    if (Media.Player && Media.IsVideo())
        Media.Player->SetDisplay(this, DisplayRect.x(), DisplayRect.y(), DisplayRect.width(), DisplayRect.height());
}

void TMyyMultimedia::UpdatePlayer(bool play)
{
    TVekFrameSetLink *fs = GetFrameSet();
    if (!fs)
        return;
    // The player gets its window and rectangle before the model opens the file and possibly starts
    // it.
    if (play && Media.IsVideo())
        PlaceDisplay();
    // Without an object nothing plays, whatever was asked. The model returns true when a video's
    // start has to wait.
    const bool postStart = Media.UpdatePlayer(play && Obj(), fs->AutoJumping());
    if (Player)
        Player->SyncButtons();
    if (postStart)
        // Started once the window is ready, as a posted call.
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<TMyyMultimedia>(this)] {
                // The control may be deleted before the queued call runs, and the guarded pointer
                // is then null.
                if (self)
                    self->Media.StartPosted();
            },
            Qt::QueuedConnection);
    if (InfoLabel) {
        // The model may have changed its message, for instance after a failed opening, so the text
        // is read again before the label is shown or hidden.
        InfoLabel->setText(plat::toQString(Media.LabelText()));
        InfoLabel->setVisible(Media.LabelVisible);
        if (Media.LabelVisible)
            InfoLabel->raise();
    }
}

void TMyyMultimedia::UpdateSize(int width)
{
    TMyyVisual::UpdateSize(width);
    TVekoggetto *o = Obj();
    const unsigned subtype = Subtype();
    if (!o || !parentWidget())
        return;
    // Sounds keep the size of their icon or bar; data-source elements and everything from Video on
    // follow their stored percentages.
    const bool scaled = o->Kind != multiMedia || subtype >= Video;
    if (const StoredSize stored = SizeOf(*o); scaled && stored.percent)
        resize(PercentOfPlace(stored.width, stored.height));
    if (!Player)
        return;
    if (Media.Autostart) {
        DisplayRect = QRect(0, 0, this->width(), height());
    } else {
        // A percentage may come out narrower than the bar, which would cut off its buttons.
        if (this->width() < Player->width())
            resize(Player->width(), height());
        DisplayRect = QRect(0, Player->height(), this->width(), height() - Player->height());
    }
    // Only a video has a display to move, so UpdatePlayer runs again to pass on the new rectangle.
    if (Media.IsVideo())
        if (const TVekbox *box = ParentBox())
            UpdatePlayer(box->IsReadOnly());
}

bool TMyyMultimedia::NeedsModeRefresh(bool readOnly) const
{
    const TVekoggetto *o = Obj();
    if (!o)
        return false;
    // A data-source element is judged by its use, passed as the last argument, and a multimedia
    // element by its subtype and by whether its component has subtype 1.
    if (o->Kind != multiMedia)
        return MultimediaNeedsModeRefresh(7, readOnly, false, static_cast<unsigned>(vek::DataSource(*o).Use()));
    const TVekoggetto *c = CustomObject();
    return MultimediaNeedsModeRefresh(Subtype(), readOnly, c && c->Subtype() == 1, 0);
}

void TMyyMultimedia::SetReadOnly(bool value)
{
    TMyyVisual::SetReadOnly(value);
    // Turning read-only asks for playing, and turning back to editing closes the player.
    if (Player)
        UpdatePlayer(value);
}

std::string TMyyMultimedia::GetFormValue() const
{
    if (Subtype() < Instance || !InnerControl)
        return {};
    QWidget *w = InnerControl.data();
    // A list's or a box's lines are the book's own words read in its code page, so they go back whole.
    const plat::TextCodec codec = CodecOf(Obj() ? Obj()->Set : nullptr);
    switch (CustomKind) {
    case 3:
    case 4: return keptText::Kept(w, {});
    case 5:
    // Both button kinds answer "checked" or an empty string, the same word SetFormValue looks for.
    case 6: return static_cast<QAbstractButton *>(w)->isChecked() ? "checked" : "";
    case 7: {
        const QListWidgetItem *item = static_cast<QListWidget *>(w)->currentItem();
        return item ? codec.Encode(item->text()).bytes : std::string();
    }
    case 8: return codec.Encode(static_cast<QComboBox *>(w)->currentText()).bytes;
    default: return {};
    }
}

void TMyyMultimedia::SetFormValue(const std::string &value)
{
    if (Subtype() < Instance || !InnerControl)
        return;
    QWidget *w = InnerControl.data();
    const plat::TextCodec codec = CodecOf(Obj() ? Obj()->Set : nullptr);
    switch (CustomKind) {
    case 3: static_cast<QLineEdit *>(w)->setText(codec.Decode(value)); break;
    case 4: static_cast<QPlainTextEdit *>(w)->setPlainText(codec.Decode(value)); break;
    case 5:
    // Case does not matter here, so "CHECKED" ticks the box as well; any other value clears it.
    case 6: static_cast<QAbstractButton *>(w)->setChecked(plat::toQString(value).toLower() == "checked"); break;
    default: break;
    }
}

void TMyyMultimedia::DblClick()
{
    AskProperties();
    TMyyVisual::DblClick();
}

void TMyyMultimedia::PaintObject(QPainter &painter, const QRect &bounds) const
{
    PaintMultimedia(painter, bounds, IsReadOnly(), Icon, InfoLabel && InfoLabel->isVisible(), ElementPicture.get(),
                    palette().color(QPalette::Window));
}

// Null for a data-source element, whose size StoreResizedSize does not write either.
const char *TMyyMultimedia::ResizeUndoCaption() const
{
    return Obj() && Obj()->Kind == multiMedia ? "Multimedia resize" : nullptr;
}

// Reverses the layout of UpdateView: the bar's height is taken off again, so a control 265 high
// with a bar 25 high stores 240.
void TMyyMultimedia::StoreResizedSize()
{
    TVekoggetto *o = Obj();
    if (!o || o->Kind != multiMedia)
        return;
    const bool percent = vek::Media(*o).Percent();
    int w = width(), h = height();
    if (Player) {
        if (!Media.Autostart) {
            h -= Player->height();
            if (w < Player->width()) {
                // Dragged narrower than its bar, the control is widened again, so the stored width
                // matches the one shown.
                w = Player->width();
                resize(w, height());
            }
        }
    }
    // Percentages are worked out after the bar is taken off, so they describe the picture alone.
    const QSize stored = percent ? PlaceToPercent({w, h}) : QSize(w, h);
    vek::MediaEdit(*o).SetWidth(clampI16(stored.width()));
    vek::MediaEdit(*o).SetHeight(clampI16(stored.height()));
}

void InstallMediaControls()
{
    EngineServices &engine = Engine();
    // The earlier factory is copied into the new one before it is replaced, so classes not handled
    // here still reach it. With no earlier factory they give null.
    engine.Controls = [previous = engine.Controls](ControlClass cls, TVekoggetto &object,
                                                   TVekPageModel &page) -> QObject * {
        auto *parent = qobject_cast<QWidget *>(page.PageObject());
        switch (cls) {
        case ControlClass::TMyyBelPanel: return new TMyyBelPanel(&page, parent);
        case ControlClass::TMyyInizioForm: return new TMyyInizioForm(&page, parent);
        case ControlClass::TMyyMultimedia: return new TMyyMultimedia(&page, parent);
        default: return previous ? previous(cls, object, page) : nullptr;
        }
    };
}
