// The viewer's sorting rules.
#include "addin/extender/EventSorting.h"

namespace ext {

// Turns a message line into its list, icon and shown text by case-sensitive substring tests that
// match anywhere in the line. TMessageLists::Add sorts with SortLine and keeps the full line, from
// which LineIcon and LineText work later, at drawing time. The order of the tests matters: "Upload
// Error:" also contains "Error:" and has to be tested first.
TSorted SortLine(const QString &line)
{
    if (line.contains(QLatin1String("Upload Info:")))
        return {lbUploadInfo, false};
    if (line.contains(QLatin1String("Upload Error:")))
        return {lbUploadInfo, true};
    // "Camera Error:" and "Ras Error:" contain "Error:" too; they are named for what they are.
    if (line.contains(QLatin1String("Error:")))
        return {lbErrors, true};
    return {lbInfo, false};
}

int LineIcon(TMessageList list, const QString &line)
{
    switch (list) {
    case lbUploadInfo:
        if (line.contains(QLatin1String("Upload Info:")))
            return line.contains(QLatin1String("Winsock")) ? 2 : 7;
        if (line.contains(QLatin1String("Upload Error:")))
            return line.contains(QLatin1String("online")) ? 1 : 2;
        return 0;
    case lbErrors: return 3;
    case lbInfo: break;
    }
    if (line.contains(QLatin1String("Camera Info:")))
        return 5;
    if (line.contains(QLatin1String("Timer Info:")))
        return 6;
    if (line.contains(QLatin1String("Ras Info:")))
        return 3;
    if (line.contains(QLatin1String("Security:")))
        return 8;
    return 4;
}

QString LineText(const QString &line)
{
    const int colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? line : line.mid(colon + 1);
}

TSorted TMessageLists::Add(const QString &line)
{
    const TSorted sorted = SortLine(line);
    QStringList &list = lists_[sorted.list];
    // With 101 lines, 100 > 100 is false and the list grows to 102; then 101 > 100 holds, and the
    // 103rd line starts afresh.
    if (list.size() - 1 > kLimit)
        list.clear();
    list << line;
    if (sorted.reveal)
        tab_ = sorted.list;
    return sorted;
}

} // namespace ext
