// The task message viewer's window, its drawing and its sink.
#include "addin/extender/EventBrowser.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>

namespace ext {

using com::ComPtr;
using com::HRESULT;

// Shows the host's event lines in a tool window with three tabs. The sink takes a line from the
// host and calls the form's handler, which has Lists sort it, brings the matching widget up to
// date and, for a revealing line, switches the tab and shows host and viewer. Lists holds the text
// and the widgets mirror it row by row, so both must be cleared together. Tag, set on show and
// reset on close, decides whether the window follows the host's visibility.
TIZintraAppEvents::TIZintraAppEvents() = default;
TIZintraAppEvents::~TIZintraAppEvents() = default;

void TIZintraAppEvents::Connect(com::IUnknown *source)
{
    // An earlier connection goes first: a second Advise would overwrite the only cookie kept, and
    // the old connection could no longer be undone.
    Disconnect();
    // Throws each time it is called, so the code after a check can use the pointer that was
    // tested.
    auto fail = [](const QString &reason) {
        throw std::runtime_error(
            QStringLiteral("Unable to connect %1.\r%2").arg(QStringLiteral("IZintraAppEvents1"), reason).toStdString());
    };
    if (!source)
        fail(QStringLiteral("No source"));
    ComPtr<com::IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(com::IConnectionPointContainer::IID, container.PutVoid());
    if (com::Failed(hr) || !container)
        fail(com::ErrorText(source, hr));
    ComPtr<com::IConnectionPoint> point;
    hr = container->FindConnectionPoint(orvex::IZintraAppEvents::IID, point.Put());
    if (com::Failed(hr) || !point)
        fail(com::ErrorText(container.Get(), hr));
    std::uint32_t cookie = 0;
    hr = point->Advise(static_cast<orvex::IZintraAppEvents *>(this), &cookie);
    if (com::Failed(hr))
        fail(com::ErrorText(point.Get(), hr));
    // Stored only after Advise has succeeded, so a throw above leaves the sink unconnected, with
    // nothing for Disconnect to undo.
    source_ = ComPtr<com::IUnknown>(source);
    point_ = point;
    cookie_ = cookie;
}

void TIZintraAppEvents::Disconnect()
{
    // A null point_ means not connected, which makes a call before Connect, or a second call, do
    // nothing.
    if (point_)
        (void)point_->Unadvise(cookie_);
    point_ = nullptr;
    source_ = nullptr;
    cookie_ = 0;
}

HRESULT TIZintraAppEvents::OnEventsListUpdate(const QString &message)
{
    return SafeCall([&] {
        if (EventsListUpdateHandler)
            EventsListUpdateHandler(message);
    });
}

HRESULT TIZintraAppEvents::OnAppVisible(bool visible)
{
    return SafeCall([&] {
        if (AppVisibleHandler)
            AppVisibleHandler(visible);
    });
}

void DrawLineIcon(QPainter &painter, const QPoint &topLeft, int icon)
{
    // Leaves a margin of 2 pixels in the square: at (0, 0) the box covers pixels 2 to 13, and
    // right() and bottom() give 13, not 14.
    const QRect box(topLeft + QPoint(2, 2), QSize(12, 12));
    // The delegate draws its text with the same painter afterwards, so pen, brush and render hint
    // are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    switch (icon) {
    case 1: // on line: a globe
        painter.setBrush(QColor(40, 120, 220));
        painter.drawEllipse(box);
        painter.drawLine(box.left(), box.center().y(), box.right(), box.center().y());
        // 12 - 3 - 3 = 6 pixels wide at full height: the globe's meridian.
        painter.drawEllipse(box.adjusted(3, 0, -3, 0));
        break;
    case 2: // a failure: a red cross
        painter.setPen(QPen(QColor(200, 0, 0), 3));
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
        break;
    case 3: // an error: a red disc with a bar
        painter.setBrush(QColor(210, 30, 30));
        painter.drawEllipse(box);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(box.center().x(), box.top() + 3, box.center().x(), box.bottom() - 4);
        break;
    case 4: // information: a blue "i"
        painter.setBrush(QColor(60, 100, 200));
        painter.drawEllipse(box);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(box.center().x(), box.top() + 5, box.center().x(), box.bottom() - 2);
        painter.drawPoint(box.center().x(), box.top() + 2);
        break;
    case 5: // the camera
        painter.setBrush(QColor(70, 70, 70));
        painter.drawRect(box.adjusted(0, 3, 0, -1));
        painter.setBrush(QColor(160, 200, 255));
        painter.drawEllipse(box.center() + QPoint(1, 1), 3, 3);
        break;
    case 6: // the timer: a clock
        painter.setBrush(Qt::white);
        painter.drawEllipse(box);
        painter.drawLine(box.center(), box.center() + QPoint(0, -4));
        painter.drawLine(box.center(), box.center() + QPoint(3, 0));
        break;
    case 7: // an upload: a green arrow up
        painter.setBrush(QColor(30, 160, 60));
        painter.drawPolygon(QPolygon({QPoint(box.center().x(), box.top()), QPoint(box.right(), box.center().y()),
                                      QPoint(box.left(), box.center().y())}));
        painter.drawRect(box.center().x() - 2, box.center().y(), 4, box.height() / 2);
        break;
    case 8: // security: a yellow shield
        painter.setBrush(QColor(240, 200, 40));
        painter.drawPolygon(QPolygon({box.topLeft(), box.topRight(), QPoint(box.right(), box.center().y()),
                                      QPoint(box.center().x(), box.bottom()), QPoint(box.left(), box.center().y())}));
        break;
    // Any number outside 1 to 8 draws nothing.
    default: break;
    }
    painter.restore();
}

namespace {

// Draws a line as the viewer shows it: the list's background, the icon at the item's left and top, the text
// after the first ":" at x = 18, centred in the item's height.
class TLineDelegate : public QStyledItemDelegate {
public:
    TLineDelegate(TMessageList list, QObject *parent) : QStyledItemDelegate(parent), list_(list) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString line = index.data().toString();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        if (const int icon = LineIcon(list_, line))
            DrawLineIcon(*painter, option.rect.topLeft(), icon);
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        const int textHeight = option.fontMetrics.height();
        // bottom() is the last row inside the item, hence the + 1: rows 0 to 15 with a text height
        // of 12 give (0 + 15 + 1 - 12) / 2 = 2.
        const int top = (option.rect.top() + option.rect.bottom() + 1 - textHeight) / 2;
        // drawText takes the baseline at a point, not the top of the text, so the ascent is added.
        painter->drawText(QPoint(option.rect.left() + 18, top + option.fontMetrics.ascent()), LineText(line));
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The icon column of 18, the text and 4 spare pixels: a text 100 wide asks for 122. The
        // height is the icon's square, whatever the font.
        return {18 + option.fontMetrics.horizontalAdvance(LineText(index.data().toString())) + 4, 16};
    }

private:
    TMessageList list_;
};

} // namespace

TEventBrowserFrm::TEventBrowserFrm(QWidget *owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("EventBrowserFrm"));
    setWindowTitle(QStringLiteral("VerEda Task Message Viewer"));
    setMinimumSize(225, 90);
    resize(439, 146);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("TabControl1"));
    for (const char *caption : {"General Info", "Upload Info", "Errors"})
        tabs_->addTab(QString::fromLatin1(caption));
    layout->addWidget(tabs_);
    auto *stack = new QStackedLayout;
    layout->addLayout(stack);
    // Captions, names and stack pages must keep the order of TMessageList, because the loop index
    // and the tab index are cast to it.
    const char *names[] = {"lbInfo", "lbUploadInfo", "lbErrors"};
    for (int i = 0; i < 3; ++i) {
        auto *list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(names[i]));
        // setItemDelegate takes no ownership; the delegate is deleted with the list because the
        // list is its parent.
        list->setItemDelegate(new TLineDelegate(static_cast<TMessageList>(i), list));
        list->setUniformItemSizes(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, i, list](const QPoint &at) {
            QMenu menu(list);
            menu.addAction(QStringLiteral("C&lear"), [this, i] { mnuClearItemClick(static_cast<TMessageList>(i)); });
            menu.addAction(QStringLiteral("C&opy"), [this, i] { Copy1Click(static_cast<TMessageList>(i)); });
            menu.addSeparator();
            menu.addAction(QStringLiteral("&Cancel"));
            // A list is a scroll area, whose menu request gives the position in viewport
            // coordinates, so it is mapped from the viewport.
            menu.exec(list->viewport()->mapToGlobal(at));
        });
        lists_[static_cast<std::size_t>(i)] = list;
        stack->addWidget(list);
    }
    // Connected after the tabs and lists exist: adding the first tab already emits currentChanged,
    // and the handler needs lists_ filled.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { TabControl1Change(tab); });

    IZintraAppEvents1 = ComPtr<TIZintraAppEvents>(new TIZintraAppEvents);
    IZintraAppEvents1->EventsListUpdateHandler = [this](const QString &m) { IZintraAppEvents1EventsListUpdate(m); };
    IZintraAppEvents1->AppVisibleHandler = [this](bool v) { IZintraAppEvents1AppVisible(v); };
}

TEventBrowserFrm::~TEventBrowserFrm()
{
    // The handlers capture this, and the sink is reference counted and may outlive the form. They
    // are emptied first, so a late event finds nothing to call.
    IZintraAppEvents1->EventsListUpdateHandler = nullptr;
    IZintraAppEvents1->AppVisibleHandler = nullptr;
    IZintraAppEvents1->Disconnect();
}

ComPtr<orvex::IZintraApp> TEventBrowserFrm::GetSourceApp() const
{
    ComPtr<com::IUnknown> source(IZintraAppEvents1->Source());
    return source.As<orvex::IZintraApp>();
}

void TEventBrowserFrm::ShowList(TMessageList list)
{
    // Item 0 of the outer layout is the tab bar and item 1 the stack, so this depends on the order
    // in which the constructor adds them.
    static_cast<QStackedLayout *>(layout()->itemAt(1)->layout())->setCurrentWidget(lists_[list]);
}

void TEventBrowserFrm::TabControl1Change(int tab)
{
    // Qt reports -1 when no tab is current; as an index into lists_ it would be out of range.
    if (tab < 0 || tab > 2)
        return;
    Lists.SetTab(tab);
    ShowList(static_cast<TMessageList>(tab));
}

// Compares counts only, which is enough because a list either grows at its end or is emptied.
// Normally just the new line is appended. When Add empties a list of 102 and stores one line, 102
// > 1 clears the widget and the loop adds that line.
void TEventBrowserFrm::Refill(TMessageList list)
{
    QListWidget *widget = lists_[list];
    const QStringList &lines = Lists.Lines(list);
    // The model dropped its lines: the widget follows.
    if (widget->count() > lines.size())
        widget->clear();
    for (int i = widget->count(); i < lines.size(); ++i)
        widget->addItem(lines[i]);
}

void TEventBrowserFrm::IZintraAppEvents1EventsListUpdate(const QString &message)
{
    const TSorted sorted = Lists.Add(message);
    Refill(sorted.list);
    if (!sorted.reveal)
        return;
    tabs_->setCurrentIndex(sorted.list);
    // setCurrentIndex emits nothing when the tab is already current, so the list is brought to the
    // front here as well.
    ShowList(sorted.list);
    RevealViewer();
}

void TEventBrowserFrm::RevealViewer()
{
    if (auto app = GetSourceApp())
        (void)app->put_Visible(true);
    // Sets Tag to 1 through showEvent, so a viewer revealed by an error follows the host from then
    // on.
    show();
}

void TEventBrowserFrm::IZintraAppEvents1AppVisible(bool visible)
{
    // Hiding the window here leaves Tag alone, so a viewer hidden with the host comes back with
    // it, while one the user closed stays away.
    setVisible(Tag == 1 && visible);
}

void TEventBrowserFrm::mnuClearItemClick(TMessageList list)
{
    // Both sides go together: as Refill compares counts, one stale row against one new line would
    // pass for up to date.
    Lists.Clear(list);
    lists_[list]->clear();
}

void TEventBrowserFrm::Copy1Click(TMessageList list)
{
    const QStringList &lines = Lists.Lines(list);
    // The copy holds the full lines, with the prefix that the delegate cuts off. An empty list
    // leaves the clipboard as it was.
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void TEventBrowserFrm::showEvent(QShowEvent *event)
{
    Tag = 1;
    QWidget::showEvent(event);
}

void TEventBrowserFrm::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window, as WA_DeleteOnClose is not set: it goes on collecting lines
    // and can be shown again.
    Tag = 0;
    QWidget::closeEvent(event);
}

} // namespace ext
