// How the task message viewer sorts the program's events-list lines into its three lists, which icon each line
// gets and what text it shows; and the lists themselves, kept without widgets.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace ext {

enum TMessageList { lbInfo = 0, lbUploadInfo = 1, lbErrors = 2 };

struct TSorted {
    TMessageList list;
    // The line switches to its tab and shows the viewer and the host.
    bool reveal;
};

// First match wins: "Upload Info:", "Upload Error:" (reveal), any error prefix (reveal), else general.
TSorted SortLine(const QString &line);
// The icon number (1..8) drawn before the line in `list`; 0 for none.
int LineIcon(TMessageList list, const QString &line);
// The text after the line's first ":", or the whole line without one.
QString LineText(const QString &line);

// The three lists and the selected tab.
class TMessageLists {
public:
    // A list holding more than this many lines plus one is emptied before the next line.
    static constexpr int kLimit = 100;
    // Adds the line to its list; returns how it was sorted (the selected tab follows a revealing line).
    TSorted Add(const QString &line);
    const QStringList &Lines(TMessageList list) const { return lists_[list]; }
    void Clear(TMessageList list) { lists_[list].clear(); }
    int Tab() const { return tab_; }
    void SetTab(int tab) { tab_ = tab; }

private:
    std::array<QStringList, 3> lists_;
    int tab_ = 0;
};

} // namespace ext
