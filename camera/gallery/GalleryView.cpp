/*
 * Draws the gallery list and the movie picture, and passes the user's selection and Del key on to
 * the gallery model. The list holds only paths; its delegate takes each thumbnail from the model
 * by row, so the rows must follow the model's order. The model's Changed hook triggers a rebuild,
 * during which selection signals are ignored. Each view installs a callback that captures itself
 * and clears it on destruction, so the model and the player have to outlive their views.
 */
#include "camera/gallery/GalleryView.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>

namespace cam {

QStringList GalleryNameLines(const QString &name, const QFontMetrics &metrics, int width, int maxLines)
{
    QStringList lines;
    if (name.isEmpty() || maxLines < 1)
        return lines;
    width = std::max(width, metrics.horizontalAdvance(QStringLiteral("W")));
    // Greedy: each line takes as many characters as fit, at least one.
    qsizetype start = 0;
    // Full lines are cut only up to maxLines - 1; the rest goes to the last line, elided if too
    // long. With maxLines 1 the loop is skipped and the whole name is fitted into that line.
    while (start < name.size() && lines.size() < maxLines - 1) {
        qsizetype end = start + 1;
        while (end < name.size() && metrics.horizontalAdvance(name.mid(start, end + 1 - start)) <= width)
            ++end;
        lines << name.mid(start, end - start);
        start = end;
    }
    if (start < name.size())
        lines << metrics.elidedText(name.mid(start), Qt::ElideMiddle, width);
    return lines;
}

namespace {

// The column beside the thumbnail box where the name goes.
QRect NameColumn(const QRect &item)
{
    // The box ends at side + 15 from the item's left edge, so the column starts on the very next
    // pixel. The width is kept at 1 or more when the list is narrower than the box.
    const int left = item.left() + kGalleryThumbnailSide + 16;
    return {left, item.top() + 11, std::max(1, item.right() - 2 - left), item.height() - 14};
}

// Draws an entry: the thumbnail in a raised button-face box at the left, the file name beside it, broken over the
// lines the column has rather than cut at the list's edge.
class TGalleryDelegate : public QStyledItemDelegate {
public:
    TGalleryDelegate(TGalleryModel &model, QObject *parent) : QStyledItemDelegate(parent), model_(model) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // As wide as the box and a narrow name column: the name wraps in whatever width the list has.
        return {kGalleryThumbnailSide + 24 + option.fontMetrics.horizontalAdvance(QStringLiteral("WWW")),
                TGalleryView::kItemHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &pal = option.palette;
        p->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        QRect box = option.rect.adjusted(3, 3, -3, -3);
        box.setRight(option.rect.left() + kGalleryThumbnailSide + 15);
        p->fillRect(box, pal.button());
        qDrawShadePanel(p, box, pal, false, 2);
        box.adjust(2, 2, -2, -2);
        p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        const QString name = QFileInfo(index.data().toString()).fileName();
        const QRect column = NameColumn(option.rect);
        const QFontMetrics &fm = option.fontMetrics;
        // Text drawn at a point is placed by its baseline, so the font's ascent is added to bring
        // the first line's top to the column's top.
        int baseline = column.top() + fm.ascent();
        for (const QString &line :
             GalleryNameLines(name, fm, column.width(), std::max(1, column.height() / fm.lineSpacing()))) {
            p->drawText(QPoint(column.left(), baseline), line);
            baseline += fm.lineSpacing();
        }
        const auto row = static_cast<std::size_t>(index.row());
        // An unreadable picture has an empty slot; its box stays bare, but the name is still
        // drawn.
        if (row < model_.Gallery.Images.size() && !model_.Gallery.Images[row].isNull())
            p->drawImage(QPoint(box.left() + 4, box.top() + 3), model_.Gallery.Images[row]);
    }

private:
    TGalleryModel &model_;
};

} // namespace

TGalleryView::TGalleryView(TGalleryModel &model, QWidget *parent) : QListWidget(parent), model_(model)
{
    setItemDelegate(new TGalleryDelegate(model, this));
    setUniformItemSizes(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!refreshing_)
            model_.Gallery.Selected = row;
    });
    model_.Hooks.Changed = [this] { Refresh(); };
    Refresh();
}

TGalleryView::~TGalleryView()
{
    model_.Hooks.Changed = nullptr;
}

void TGalleryView::Refresh()
{
    // clear() changes the current row, and the handler would write that into the model and lose
    // the selection; the flag holds it off until the row is restored from the model.
    refreshing_ = true;
    clear();
    for (const std::string &file : model_.Gallery.Files)
        addItem(QString::fromStdString(file));
    const int selected = model_.Gallery.Selected;
    setCurrentRow(selected >= 0 && selected < count() ? selected : -1);
    refreshing_ = false;
}

void TGalleryView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        model_.DeleteSelection(hasFocus());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TGalleryView::mousePressEvent(QMouseEvent *event)
{
    // The press is not passed on, so over empty space the selection stays as it is.
    if (event->button() == Qt::RightButton) {
        if (QListWidgetItem *item = itemAt(event->position().toPoint()))
            setCurrentItem(item);
        return;
    }
    QListWidget::mousePressEvent(event);
}

TMoviePlayerView::TMoviePlayerView(TMoviePlayer &player, QWidget *parent) : QWidget(parent), player_(player)
{
    resize(89, 81);
    player.OnFrame = [this](const QImage &frame) {
        frame_ = frame;
        update();
    };
}

TMoviePlayerView::~TMoviePlayerView()
{
    player_.OnFrame = nullptr;
}

void TMoviePlayerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (frame_.isNull())
        return;
    // A 320x240 frame in the initial 89x81 widget becomes 89x66 and is drawn 7 pixels down,
    // leaving black bars above and below.
    const QSize size = frame_.size().scaled(this->size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), frame_);
}

} // namespace cam
