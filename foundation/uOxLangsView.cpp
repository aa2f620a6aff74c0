/*
 * Replaces the visible texts of a Qt form and its children with those of a localisation text.
 * BuildPropertiesList records one entry for each named object and text property;
 * SetLocalizationString builds that list if it is missing, then goes through the entries and
 * writes each one according to its shape. The helpers rely on each other: getText, setText and
 * setLines expect the property names that propertiesOf gives for the object's class. Widgets
 * created after the list was built are left out until BuildPropertiesList runs again.
 */
#include "foundation/uOxLangsView.h"

#include "platform/Win1252.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <charconv>
#include <functional>

namespace {

// The shape decides the keys: Text has one key for the value, List has "Count" and then "Item0",
// "Item1" and so on, Columns has "Item0_Caption" and onward without a count.
enum class Shape { Text, List, Columns };

struct Property {
    const char *name;
    Shape shape;
};

std::string trimmed(const std::string &s)
{
    // Only blanks are cut, not tabs or line breaks; a text of nothing but blanks becomes empty.
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool hasFilter(const QObject *o)
{
    // The meta-object knows declared properties only, so a "filter" added dynamically with
    // setProperty is not offered.
    const int i = o->metaObject()->indexOfProperty("filter");
    return i >= 0 && o->metaObject()->property(i).typeId() == QMetaType::QString;
}

// The properties a class offers, in a fixed order.
std::vector<Property> propertiesOf(QObject *o, bool isForm)
{
    // The form is limited to these two whatever its class, and its caption is the window title.
    if (isForm)
        return {{"caption", Shape::Text}, {"hint", Shape::Text}};
    std::vector<Property> p;
    if (qobject_cast<QAction *>(o) || qobject_cast<QAbstractButton *>(o) || qobject_cast<QLabel *>(o) ||
        qobject_cast<QGroupBox *>(o) || qobject_cast<QMenu *>(o))
        p.push_back({"caption", Shape::Text});
    if (qobject_cast<QLineEdit *>(o))
        p.push_back({"text", Shape::Text});
    // QAction is not a widget but has a tool tip of its own, so it is named separately.
    if (qobject_cast<QAction *>(o) || qobject_cast<QWidget *>(o))
        p.push_back({"hint", Shape::Text});
    if (qobject_cast<QComboBox *>(o) || qobject_cast<QListWidget *>(o))
        p.push_back({"items", Shape::List});
    if (qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QTextEdit *>(o))
        p.push_back({"lines", Shape::List});
    if (qobject_cast<QTabWidget *>(o))
        p.push_back({"tabs", Shape::List});
    if (qobject_cast<QTreeWidget *>(o))
        p.push_back({"columns", Shape::Columns});
    if (hasFilter(o))
        p.push_back({"filter", Shape::Text});
    return p;
}

QString getText(QObject *o, const std::string &prop, bool isForm)
{
    // Null for an action, so the hint branch must test for QAction before it uses w.
    auto *w = qobject_cast<QWidget *>(o);
    if (prop == "hint")
        return qobject_cast<QAction *>(o) ? qobject_cast<QAction *>(o)->toolTip() : w->toolTip();
    if (prop == "filter")
        return o->property("filter").toString();
    if (prop == "text")
        return qobject_cast<QLineEdit *>(o)->text();
    // From here on the property is "caption". The form is tested before the classes, so a form
    // that is, say, a group box still gives its window title.
    if (isForm)
        return w->windowTitle();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(o))
        return g->title();
    // This cast needs no test because propertiesOf offers "caption" to the five classes handled
    // here and to no others.
    return qobject_cast<QMenu *>(o)->title();
}

void setText(QObject *o, const std::string &prop, bool isForm, const QString &v)
{
    auto *w = qobject_cast<QWidget *>(o);
    // The tests follow the order of getText, so that a text is written to the same place it was
    // read from.
    if (prop == "hint") {
        if (auto *a = qobject_cast<QAction *>(o))
            a->setToolTip(v);
        else
            w->setToolTip(v);
    } else if (prop == "filter") {
        o->setProperty("filter", v);
    } else if (prop == "text") {
        qobject_cast<QLineEdit *>(o)->setText(v);
    } else if (isForm) {
        w->setWindowTitle(v);
    } else if (auto *a = qobject_cast<QAction *>(o)) {
        a->setText(v);
    } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
        b->setText(v);
    } else if (auto *l = qobject_cast<QLabel *>(o)) {
        l->setText(v);
    } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
        g->setTitle(v);
    } else if (auto *m = qobject_cast<QMenu *>(o)) {
        m->setTitle(v);
    }
}

void setLines(QObject *o, const std::string &prop, const QStringList &lines)
{
    if (prop == "tabs") {
        auto *t = qobject_cast<QTabWidget *>(o);
        // Tabs are retitled, not added or removed: with three tabs and two lines the third title
        // becomes empty, and surplus lines are ignored.
        for (int i = 0; i < t->count(); ++i)
            t->setTabText(i, i < lines.size() ? lines[i] : QString());
    } else if (auto *c = qobject_cast<QComboBox *>(o)) {
        // Clearing also drops the current selection, which is not restored afterwards.
        c->clear();
        c->addItems(lines);
    } else if (auto *l = qobject_cast<QListWidget *>(o)) {
        l->clear();
        l->addItems(lines);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(o)) {
        p->setPlainText(lines.join('\n'));
    } else if (auto *e = qobject_cast<QTextEdit *>(o)) {
        e->setPlainText(lines.join('\n'));
    }
}

int countOf(const std::string &text)
{
    const std::string t = trimmed(text);
    int n = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // Anything but a whole number gives 0, so "3" and " 3 " count as 3 but "3a" and an empty text
    // as 0. A negative number passes through and is turned away by the caller.
    return ec == std::errc() && end == t.data() + t.size() ? n : 0;
}

} // namespace

// The form becomes the QObject parent and so deletes this object along with itself. It is used
// without a null test, so a form must be given.
TOxLanguager::TOxLanguager(QWidget *form) : QObject(form), form_(form) {}

void TOxLanguager::BuildPropertiesList()
{
    entries_.clear();
    built_ = true;
    const auto add = [&](QObject *o, bool isForm) {
        // Lower case here makes the "qt_" test below independent of the name's spelling.
        const std::string name = plat::lowerCase(plat::fromQString(o->objectName(), '?'));
        // An object without a name has no key to look up, and names beginning with "qt_" belong to
        // Qt's own inner widgets.
        if (name.empty() || name.starts_with("qt_"))
            return;
        for (const Property &p : propertiesOf(o, isForm))
            entries_.push_back({o, name, p.name});
    };
    add(form_, true);
    // The search covers all levels below the form and would also find this object, which is a
    // child of the form itself.
    for (QObject *o : form_->findChildren<QObject *>())
        if (!qobject_cast<TOxLanguager *>(o))
            add(o, false);
}

std::vector<std::string> TOxLanguager::PropertiesList()
{
    if (!built_)
        BuildPropertiesList();
    std::vector<std::string> names;
    for (const Entry &e : entries_)
        names.push_back(e.component + "." + e.property);
    return names;
}

std::string TOxLanguager::ReadLocalized(const std::string &section, const std::string &ident,
                                        const std::string &def) const
{
    return text_.ReadLocalized(plat::lowerCase(section), plat::lowerCase(ident), def);
}

void TOxLanguager::SetLocalizationString(const std::string &text)
{
    if (!built_)
        BuildPropertiesList();
    // The previous text is dropped entirely, but the form is not reset: a key missing in the new
    // text leaves what the last language put there.
    text_ = TLocalizationText(text);
    for (const Entry &e : entries_) {
        QObject *o = e.object.data();
        // An object may have been deleted since the list was built; its entry stays and is
        // skipped.
        if (!o)
            continue;
        const bool isForm = o == form_;
        // Entries store only the property's name, so the shape is worked out again here. A new
        // list or column property in propertiesOf must be added to this test too, or it would be
        // treated as Text.
        const Shape shape = e.property == "items" || e.property == "lines" || e.property == "tabs" ? Shape::List
                            : e.property == "columns"                                              ? Shape::Columns
                                                                                                   : Shape::Text;
        // For the items of "combo1" the key lines read "*_.combo1_items*Count" and
        // "*_.combo1_items*Item0"; a caption of "button1" is found under "*_*button1_caption".
        const std::string listSection = "_." + e.component + "_" + e.property;
        if (shape == Shape::Text) {
            // The current text serves as the default, so without a key it is written back, with
            // its outer blanks trimmed.
            const std::string now = plat::fromQString(getText(o, e.property, isForm), '?');
            const std::string value = trimmed(ReadLocalized("_", e.component + "_" + e.property, now));
            setText(o, e.property, isForm, plat::toQString(value));
        } else if (shape == Shape::List) {
            // A list cannot hold more lines than the text has; a larger count is cut there rather than
            // making that many empty lines.
            int count = countOf(ReadLocalized(listSection, "Count", ""));
            // A missing or unreadable count leaves the list as it is instead of emptying it.
            if (count <= 0)
                continue;
            count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), text_.LineCount()));
            QStringList lines;
            // A missing item becomes an empty line, so the items after it keep their positions.
            // Unlike captions and column titles, items are not trimmed.
            for (int i = 0; i < count; ++i)
                lines << plat::toQString(ReadLocalized(listSection, "Item" + std::to_string(i), ""));
            setLines(o, e.property, lines);
        } else {
            QTreeWidgetItem *header = qobject_cast<QTreeWidget *>(o)->headerItem();
            // The number of columns comes from the widget, not from the text, and a column without
            // a key keeps its title.
            for (int i = 0; i < header->columnCount(); ++i) {
                const std::string now = plat::fromQString(header->text(i), '?');
                header->setText(i, plat::toQString(trimmed(
                                       ReadLocalized(listSection, "Item" + std::to_string(i) + "_Caption", now))));
            }
        }
    }
}
