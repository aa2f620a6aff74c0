/*
 * Shows named properties in two columns and lays an editor over the selected row. Each list item
 * has its TProp in props_; PlaceEditor chooses, fills and positions the line edit, combo box or
 * button from kind_, valueColumn_ and the property's Kind, and it runs again after row changes,
 * loading and resizing. The editors' signals write the result back into the TProp, and paintRow
 * draws the cells that no editor covers. With pgPropCreate names and kinds are edited, otherwise
 * values, which LoadValues fills in by name for rows that must already exist.
 */
#include "foundation/u3propListView.h"

#include "foundation/ColorDialog.h"
#include "foundation/ColorIdents.h"
#include "foundation/Fontcomb.h"
#include "foundation/FontcombView.h"
#include "foundation/uMsgDir.h"
#include "platform/Win1252.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {
constexpr int kDividerGrip = 3; // pixels either side of the divider that grab it
constexpr int kDividerMargin = 20;
} // namespace

// Passes painting back to the list, which knows the divider and the editor in use. The list is
// also the parent of the delegate and deletes it, so grid_ stays valid for the delegate's life.
class PropRowDelegate : public QStyledItemDelegate {
public:
    explicit PropRowDelegate(TOxPropList *grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        grid_->paintRow(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Depends on the font alone and is equal for all rows, as setUniformItemSizes in the
        // list's constructor requires.
        s.setHeight(grid_->fontMetrics().height() + 6);
        return s;
    }

private:
    TOxPropList *grid_;
};

TOxPropList::TOxPropList(QWidget *parent) : QListWidget(parent)
{
    // Sorting moves rows about, which is why properties are found through the item pointer and not
    // through a row number.
    setSortingEnabled(true);
    setItemDelegate(new PropRowDelegate(this));
    // mouseMoveEvent changes the cursor near the divider, so moves must arrive with no button
    // pressed.
    setMouseTracking(true);
    setUniformItemSizes(true);
    // The editors are children of the viewport so that visualItemRect and divider_ can be used for
    // their geometry without conversion.
    edit_ = new QLineEdit(viewport());
    kindBox_ = new QComboBox(viewport());
    fontBox_ = new TFFontComboBox(viewport());
    colorBox_ = new TFColorComboBox(viewport());
    button_ = new QToolButton(viewport());
    button_->setText("...");
    // The kind number travels as item data because the sort below separates a kind from its index
    // in the box.
    for (int kind = 1; kind <= 9; ++kind)
        kindBox_->addItem(plat::toQString(PropKindName(kind)), kind);
    kindBox_->model()->sort(0);
    hideEditors();

    // textEdited is raised by typing but not by setText, so filling the editor in PlaceEditor does
    // not count as a change.
    connect(edit_, &QLineEdit::textEdited, this, [this] { editChanged_ = true; });
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (!editChanged_)
            return;
        // Cleared before the commit: Return and the loss of focus that follows it can each raise
        // editingFinished, and one change must be stored once.
        editChanged_ = false;
        if (kind_ == pgPropCreate)
            commitName();
        else
            commitValueText();
    });
    connect(edit_, &QLineEdit::returnPressed, this, [this] { setFocus(); });
    connect(kindBox_, &QComboBox::activated, this, [this](int index) {
        if (TProp *p = PropAt(currentRow()))
            p->Kind = kindBox_->itemData(index).toInt();
        viewport()->update();
    });
    connect(fontBox_, &QComboBox::activated, this, [this] {
        if (TProp *p = PropAt(currentRow()))
            p->Value = fontBox_->FontName();
        viewport()->update();
    });
    colorBox_->OnCustomColor = [this](QObject *) { chooseCustomColor(); };
    // Runs after the colour box has taken its choice (connected later than the box's own handler).
    connect(colorBox_, &QComboBox::activated, this, [this] {
        TProp *p = PropAt(currentRow());
        // chooseCustomColor has set the flag while the box handled this same choice. The box is
        // then put back to the row's colour instead of the row taking the box's.
        if (p && customCancelled_)
            colorBox_->SetColorValue(PropColorOf(p->Value));
        else if (p)
            p->Value = PropColorText(colorBox_->ColorValue());
        // Reset on each choice, or the next ordinary colour would be treated as cancelled too.
        customCancelled_ = false;
        viewport()->update();
    });
    connect(button_, &QToolButton::clicked, this, [this] {
        if (TProp *p = PropAt(currentRow())) {
            DoEdit(*p);
            setFocus();
            viewport()->update();
        }
    });
    connect(this, &QListWidget::currentRowChanged, this, [this] { PlaceEditor(false); });
}

TOxPropList::~TOxPropList() = default;

void TOxPropList::chooseCustomColor()
{
    if (!colorDialog_)
        return;
    // The box still holds the row's colour: its "Custom" item takes a colour only after this.
    colorDialog_->Color = colorBox_->ColorValue();
    if (colorDialog_->Execute())
        colorBox_->SetColorValue(colorDialog_->Color);
    else
        customCancelled_ = true; // a cancelled dialog leaves the row as it was
}

void TOxPropList::SetKind(TOxPropListType kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    clearRows();
    PlaceEditor(false);
}

void TOxPropList::SetDisplayColorNames(bool value)
{
    displayColorNames_ = value;
    colorBox_->SetDisplayNames(value);
    PlaceEditor(false);
}

void TOxPropList::clearRows()
{
    hideEditors();
    clear();
    // The keys are the items that clear() has just deleted. One left behind could match a new item
    // created at the same address.
    props_.clear();
}

QListWidgetItem *TOxPropList::addRow(std::unique_ptr<TProp> prop)
{
    // The lower-case text serves as the sort key; paintRow draws the name as it is spelled in the
    // TProp.
    auto *item = new QListWidgetItem(plat::toQString(plat::lowerCase(prop->Name)));
    // Stored before addItem, because inserting the item can already lead to signals or painting
    // that look its property up.
    props_[item] = std::move(prop);
    addItem(item);
    return item;
}

TProp *TOxPropList::PropAt(int row) const
{
    // item() gives nullptr for a row outside the list, which is not a key, so callers may pass the
    // -1 that currentRow() returns when nothing is selected.
    const auto it = props_.find(item(row));
    return it == props_.end() ? nullptr : it->second.get();
}

void TOxPropList::LoadDefinitions(plat::Stream &in)
{
    // A refused list leaves the rows as they were: it is read whole before any row is dropped.
    const std::vector<TVekPropEntry> entries = ReadPropertyListStream(in);
    clearRows();
    // In a definition list the text of an entry names the kind of the property; its value starts
    // empty.
    for (const TVekPropEntry &e : entries)
        addRow(std::make_unique<TProp>(TProp{PropKindOf(e.Text), e.Name, {}}));
    setCurrentRow(count() > 0 ? 0 : -1);
    PlaceEditor(false);
}

void TOxPropList::LoadValues(plat::Stream &in)
{
    if (kind_ == pgPropCreate) {
        ShowWarningBox("incorrect usage");
        return;
    }
    // Names are matched without regard to case. Entries without a row are ignored, rows without an
    // entry keep their value, and of several entries with one name the last wins.
    for (const TVekPropEntry &e : ReadPropertyListStream(in))
        for (auto &[item, prop] : props_)
            if (plat::lowerCase(prop->Name) == plat::lowerCase(e.Name))
                prop->Value = e.Text;
    setCurrentRow(count() > 0 ? 0 : -1);
    // Called directly as well, since setCurrentRow raises no signal when that row is already the
    // current one and the editor would keep showing the old value.
    PlaceEditor(false);
}

void TOxPropList::SaveValues(plat::Stream &out)
{
    if (kind_ == pgPropCreate) {
        ShowWarningBox("incorrect usage");
        return;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    // Goes through the rows and not through props_, so that the entries are written in the sorted
    // order of the list.
    for (int row = 0; row < count(); ++row)
        entries.emplace_back(plat::lowerCase(PropAt(row)->Name), PropAt(row)->Value);
    WritePropertyListStream(out, entries);
}

void TOxPropList::hideEditors()
{
    edit_->hide();
    kindBox_->hide();
    fontBox_->hide();
    colorBox_->hide();
    button_->hide();
}

void TOxPropList::PlaceEditor(bool focus)
{
    hideEditors();
    TProp *prop = PropAt(currentRow());
    // During a drag the editors stay hidden; mouseReleaseEvent places them again at the new
    // divider.
    if (!prop || dragging_)
        return;
    const QRect row = visualItemRect(currentItem());
    const QRect name(row.left(), row.top(), divider_, row.height());
    const QRect value(divider_ + 1, row.top(), row.width() - divider_ - 1, row.height());
    QWidget *editor = nullptr;
    if (kind_ == pgPropCreate) {
        if (!valueColumn_) {
            edit_->setReadOnly(false);
            edit_->setText(plat::toQString(prop->Name));
            edit_->setGeometry(name);
            editor = edit_;
        } else {
            kindBox_->setCurrentIndex(kindBox_->findData(prop->Kind));
            kindBox_->setGeometry(value);
            editor = kindBox_;
        }
    } else if (valueColumn_) {
        if (prop->Kind == pkColor) {
            colorBox_->SetColorValue(PropColorOf(prop->Value));
            colorBox_->setGeometry(value);
            editor = colorBox_;
        } else if (prop->Kind == pkFontName) {
            // The default goes into the property and not just into the box, so selecting the row
            // is enough to give an empty font name a value.
            if (prop->Value.empty())
                prop->Value = "Arial";
            fontBox_->SetFontName(prop->Value);
            fontBox_->setGeometry(value);
            editor = fontBox_;
        } else if (IsObjectKind(prop->Kind)) {
            // The button is a square at the right end and the edit gives up that width: in a row
            // 20 high that ends at x 199 the button covers 180 to 199.
            const int side = row.height();
            button_->setGeometry(row.right() - side + 1, row.top(), side, side);
            button_->show();
            // The edit shows the object's name from DoGetName and not the stored value, so typing
            // there could not be turned back into a value.
            edit_->setReadOnly(true);
            edit_->setText(plat::toQString(DoGetName(prop->Value), codePage_));
            edit_->setGeometry(value.adjusted(0, 0, -side, 0));
            editor = edit_;
        } else {
            edit_->setReadOnly(false);
            edit_->setText(plat::toQString(prop->Value, codePage_));
            edit_->setGeometry(value);
            editor = edit_;
        }
    }
    editChanged_ = false;
    if (editor) {
        editor->show();
        if (focus)
            editor->setFocus();
    }
    // Object values are reported even without focus, so that a row reached by loading or by a
    // signal is announced like a clicked one.
    if (focus || (kind_ == pgPropEdit && valueColumn_ && IsObjectKind(prop->Kind)))
        DoShowObj(*prop);
    viewport()->update();
}

void TOxPropList::commitName()
{
    TProp *prop = PropAt(currentRow());
    if (!prop)
        return;
    // The row's own name is left out; otherwise entering it again would make it a duplicate of
    // itself.
    std::vector<std::string> taken;
    for (int row = 0; row < count(); ++row)
        if (row != currentRow())
            taken.push_back(plat::lowerAscii(PropAt(row)->Name));
    prop->Name = MakePropName(plat::fromQString(edit_->text(), '?'), taken);
    QListWidgetItem *item = currentItem();
    // Sorting and selecting would raise currentRowChanged and run PlaceEditor halfway through. The
    // item pointer outlasts the sort while its row number may not, so the item is made current
    // again and the editor is placed once afterwards, at the new row.
    blockSignals(true);
    item->setText(plat::toQString(plat::lowerCase(prop->Name)));
    sortItems();
    setCurrentItem(item);
    blockSignals(false);
    PlaceEditor(false);
}

void TOxPropList::commitValueText()
{
    TProp *prop = PropAt(currentRow());
    // Object kinds are left out because the edit holds their name, not their value. Text that the
    // code page cannot represent exactly is not stored, and the old value stays.
    if (prop &&
        (prop->Kind == pkString || prop->Kind == pkNumber || prop->Kind == pkFontStyle || prop->Kind == pkExternalFile))
        if (plat::CodePageText typed = plat::encodeExactly(edit_->text(), codePage_); typed.ok())
            prop->Value = std::move(typed.bytes);
    viewport()->update();
}

void TOxPropList::DoEdit(TProp &prop)
{
    if (OnEdit) {
        OnEdit(this, prop);
        // The handler receives the property by reference and may have changed it, so the editor is
        // filled again.
        PlaceEditor(false);
    }
}

void TOxPropList::DoShowObj(TProp &prop)
{
    if (OnShowObj)
        OnShowObj(this, prop);
}

std::string TOxPropList::DoGetName(const std::string &value)
{
    if (OnGetName) {
        std::string name;
        OnGetName(this, value, name);
        return name;
    }
    // Stands in when no handler is set: the value "7" is shown as "val.7".
    return "val." + value;
}

void TOxPropList::mousePressEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    // Taking hold of the divider does not reach the base class, so it leaves the selected row
    // alone.
    if (std::abs(x - divider_) <= kDividerGrip) {
        dragging_ = true;
        hideEditors();
        return;
    }
    // Set before the base call, which may change the row and so run PlaceEditor, and that already
    // reads the column.
    valueColumn_ = x > divider_;
    QListWidget::mousePressEvent(event);
    // Needed besides the signal: a click on the row that is already current raises none, and only
    // this call gives the editor the focus.
    PlaceEditor(true);
}

void TOxPropList::mouseMoveEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    viewport()->setCursor(dragging_ || std::abs(x - divider_) <= kDividerGrip ? Qt::SplitHCursor : Qt::ArrowCursor);
    if (!dragging_)
        return QListWidget::mouseMoveEvent(event);
    // The inner max keeps the upper bound from falling below the lower in a very narrow list,
    // which std::clamp does not allow: at a width of 30 both bounds are 20.
    divider_ = std::clamp(x, kDividerMargin, std::max(kDividerMargin, viewport()->width() - kDividerMargin));
    viewport()->update();
}

void TOxPropList::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragging_) {
        // Must come before PlaceEditor, which shows nothing while a drag is on.
        dragging_ = false;
        PlaceEditor(true);
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void TOxPropList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    TProp *prop = PropAt(currentRow());
    if (prop && kind_ == pgPropEdit && event->position().toPoint().x() > divider_ && IsObjectKind(prop->Kind)) {
        DoEdit(*prop);
        setFocus();
        viewport()->update();
    }
}

void TOxPropList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        QListWidget::keyPressEvent(event);
        PlaceEditor(true);
        return;
    case Qt::Key_Return:
    // Returning without ignoring the event keeps it accepted, so Return does not travel on to a
    // parent such as a dialog with a default button.
    case Qt::Key_Enter: return;
    default: break;
    }
    // A key the editor leaves (Ctrl pressed alone) comes back up here: it is not handed to the editor again.
    for (QWidget *editor : {static_cast<QWidget *>(edit_), static_cast<QWidget *>(kindBox_),
                            static_cast<QWidget *>(fontBox_), static_cast<QWidget *>(colorBox_)})
        if (editor->isVisible() && !forwarding_) {
            // Focus moves first, so the keys that follow go straight to the editor and this one
            // starts the entry.
            editor->setFocus();
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            forwarding_ = true;
            QCoreApplication::sendEvent(editor, &copy);
            forwarding_ = false;
            return;
        }
    QListWidget::keyPressEvent(event);
}

void TOxPropList::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    // Each resize puts the divider back in the middle and gives up a position set by dragging.
    divider_ = viewport()->width() / 2;
    PlaceEditor(false);
}

void TOxPropList::paintRow(QPainter &painter, const QRect &rect, int row, bool selected) const
{
    const TProp *prop = PropAt(row);
    const bool editorShown = edit_->isVisible() || kindBox_->isVisible() || fontBox_->isVisible() ||
                             colorBox_->isVisible() || button_->isVisible();
    const bool editingName = selected && !dragging_ && !valueColumn_ && editorShown;
    const bool editingValue = selected && !dragging_ && valueColumn_ && editorShown;
    // The name column runs up to the divider's shadow line, the value column from after its highlight line.
    const QRect nameColumn(rect.left(), rect.top(), divider_ - rect.left(), rect.height());
    // Starts after both divider lines and ends at the right edge: for a row from 0 to 199 with the
    // divider at 100, names fill 0 to 99, the lines stand at 100 and 101, and values fill 102 to
    // 199.
    const QRect valueColumn(divider_ + 2, rect.top(), rect.right() - divider_ - 1, rect.height());
    // The editor's cell is left to the editor.
    const QColor face = ToQColor(clBtnFace);
    if (!editingName)
        painter.fillRect(nameColumn, face);
    if (!editingValue)
        painter.fillRect(valueColumn, face);
    painter.setPen(ToQColor(clBtnShadow));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(divider_, rect.top(), divider_, rect.bottom());
    painter.setPen(ToQColor(clBtnHighlight));
    painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    painter.drawLine(divider_ + 1, rect.top(), divider_ + 1, rect.bottom() - 1);
    if (!prop)
        return;
    painter.setPen(Qt::black);
    const QRect nameRect(rect.left() + 5, rect.top(), divider_ - 5 - rect.left(), rect.height());
    if (!editingName) {
        // The clip keeps a long name out of the value column; restoring the painter lifts it again
        // before the value is drawn.
        painter.save();
        painter.setClipRect(nameRect);
        painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft, plat::toQString(prop->Name));
        painter.restore();
    }
    if (editingValue)
        return;
    const QRect valueRect = valueColumn.adjusted(1, 0, 0, 0);
    if (kind_ == pgPropCreate) {
        painter.drawText(valueRect, Qt::AlignVCenter | Qt::AlignLeft, plat::toQString(PropKindName(prop->Kind)));
    } else if (prop->Kind == pkColor) {
        const TColor color = PropColorOf(prop->Value);
        const QRect swatch(valueRect.left(), rect.top() + 2, displayColorNames_ ? 20 : valueRect.width() - 1,
                           rect.height() - 5);
        painter.fillRect(swatch, ToQColor(color));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(swatch);
        if (displayColorNames_)
            painter.drawText(valueColumn.adjusted(28, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             plat::toQString(ColorName(color)));
    } else {
        // The cast is needed because DoGetName is not const. OnGetName therefore runs during
        // painting for object rows, so a handler should be quick and must not change the list.
        const std::string text =
            IsObjectKind(prop->Kind) ? const_cast<TOxPropList *>(this)->DoGetName(prop->Value) : prop->Value;
        painter.drawText(valueRect, Qt::AlignVCenter | Qt::AlignLeft, plat::toQString(text, codePage_));
    }
}
