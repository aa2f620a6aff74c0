/*
 * Keeps a map from cursor numbers to cursors in the services object and fills it from image
 * resources. CursorSetFor turns the option into resource names, LoadCursorSet loads them and sets
 * the edit cursor switch, and ScreenCursor looks a number up. An image that cannot be loaded, or a
 * number not in the map, ends in a system shape.
 */
#include "foundation/uScreenCursors.h"

#include "foundation/ProgramSwitches.h"

#include <QFile>
#include <QPixmap>

namespace {

ScreenCursors &table()
{
    return plat::services().Get<ScreenCursors>();
}

// Where each shape points, in the 16-pixel pictures (the large sets double it).
QPoint hotSpotOf(const std::string &name)
{
    // Prefixed names such as BEDIT are cut to EDIT, so every set's text cursor shares one hot
    // spot.
    const std::string shape = name.size() > 4 && name.compare(name.size() - 4, 4, "EDIT") == 0 ? "EDIT" : name;
    if (shape == "EDIT")
        return {7, 8};
    if (name == GrabCursor || name == FistCursor)
        return {8, 8};
    return {5, 0};
}

QCursor loaded(const std::string &name, Qt::CursorShape fallback)
{
    const QImage image = CursorImage(name);
    if (image.isNull())
        return QCursor(fallback);
    // An image 32 pixels wide gives scale 2, so the (7, 8) of EDIT becomes (14, 16). Below 16
    // pixels the division gives 0, which would move the hot spot to the corner, hence the 1.
    const int scale = image.width() / 16;
    const QPoint hot = hotSpotOf(name) * (scale > 0 ? scale : 1);
    return QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
}

Qt::CursorShape systemShape(int number)
{
    switch (number) {
    case crs::HandPoint:
    case crs::EditHand:
    case crs::LinkHand:
    case crs::ZoneHand: return Qt::PointingHandCursor;
    case crs::Grab: return Qt::OpenHandCursor;
    case crs::Fist: return Qt::ClosedHandCursor;
    case crs::EditText: return Qt::IBeamCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

TCursorSet CursorSetFor(const std::string &option)
{
    // Any other value, "0" included, leaves the prefix empty: the plain names are used and
    // textEdit stays empty.
    const std::string prefix = option == "1" ? "B" : option == "2" ? "S" : option == "3" ? "G" : "";
    TCursorSet set{prefix + "HANDPNT", prefix + "EDITHAND", prefix + "DEFMANO", prefix + "DEFMANOZ", {}};
    if (!prefix.empty())
        set.textEdit = prefix + "EDIT";
    return set;
}

QImage CursorImage(const std::string &resourceName)
{
    Q_INIT_RESOURCE(cursors);
    return QImage(QString::fromStdString(":/penmoor/cursors/" + resourceName + ".png"));
}

void LoadCursorSet(const std::string &cursorsOption)
{
    const TCursorSet set = CursorSetFor(cursorsOption);
    auto &t = table().table;
    t[crs::HandPoint] = loaded(set.hand, systemShape(crs::HandPoint));
    t[crs::EditHand] = loaded(set.editHand, systemShape(crs::EditHand));
    t[crs::LinkHand] = loaded(set.linkHand, systemShape(crs::LinkHand));
    t[crs::ZoneHand] = loaded(set.linkHandZ, systemShape(crs::ZoneHand));
    t[crs::Grab] = loaded(GrabCursor, systemShape(crs::Grab));
    t[crs::Fist] = loaded(FistCursor, systemShape(crs::Fist));
    if (set.textEdit.empty()) {
        // The table outlives a change of set, so an earlier set's text cursor must go or
        // ScreenCursor would still find it.
        t.erase(crs::EditText);
        Switches().EditCursor = 0;
    } else {
        t[crs::EditText] = loaded(set.textEdit, Qt::IBeamCursor);
        Switches().EditCursor = crs::EditText;
    }
}

QCursor ScreenCursor(int number)
{
    // A program that never chose a set (the reader) shows the default one.
    if (table().table.empty())
        LoadCursorSet("0");
    const auto &t = table().table;
    const auto it = t.find(number);
    return it != t.end() ? it->second : QCursor(systemShape(number));
}

QCursor EditTextCursor()
{
    const int number = Switches().EditCursor;
    return number == 0 ? QCursor(Qt::IBeamCursor) : ScreenCursor(number);
}
