/*
 * Turns window records, mouse positions, visited pages and special links into plain values a
 * separate window can act on, without touching a widget. The free functions keep no state, so
 * their results depend on the arguments alone. The history does hold state, and it changes in two
 * steps: Reached inserts an entry, and Select then makes it current.
 */
#include "SeparateWindowModel.h"

TSeparateLook LookFromWindowData(const TDatiFinestraRec *record, QSize mainWindowSize)
{
    TSeparateLook look;
    if (!record) {
        look.Size = mainWindowSize;
        return look;
    }
    const TDatiFinestraRec &r = *record;
    if (r.positionSet())
        look.Position = QPoint(r.Left, r.Top);
    if (r.sizeSet())
        look.Size = QSize(r.Width, r.Height);
    look.Maximized = r.FullScreen != 0;
    look.HistoryBar = r.AddressBar != 0;
    look.FileBar = r.Toolbar != 0;
    look.ToolPanel = look.HistoryBar || look.FileBar;
    look.StatusBar = r.StatusBar != 0;
    look.Menu = r.MenuBar != 0;
    // MaximizeButton and FixedSize both come from Resizable and are opposites, so keep the two
    // lines in step.
    look.MaximizeButton = r.Resizable != 0;
    look.FixedSize = r.Resizable == 0;
    return look;
}

QRect PlacePopup(QPoint mouse, QSize windowSize, QSize screenSize)
{
    int x = mouse.x(), y = mouse.y();
    int height = windowSize.height();
    if (x > 50)
        x -= 50;
    if (x + windowSize.width() > screenSize.width())
        x = screenSize.width() - windowSize.width();
    // With the mouse at (400, 700), a 300x200 window and a 1024x768 screen, x becomes 350; 700 +
    // 200 passes 768, so y becomes 700 - 210 = 490, leaving a gap of 10 above the point.
    if (y + height > screenSize.height()) {
        y -= height + 10;
        if (y < 0) {
            y = 0;
            if (height > screenSize.height())
                height = screenSize.height();
        }
    }
    return QRect(x, y, windowSize.width(), height);
}

std::string PageAddress(const std::string &documentFile, int page)
{
    return "pellio://" + documentFile + "|" + std::to_string(page);
}

std::string SeparateCaption(const std::string &pageName, const std::string &windowName, bool writer)
{
    if (!writer || windowName.empty())
        return pageName;
    return pageName + "; Window:\"" + windowName + "\"";
}

int TSeparateHistory::Reached(const std::string &address)
{
    if (index_ >= 0 && entries_[static_cast<std::size_t>(index_)] == address)
        return -1;
    // index_ stays put until the caller passes the returned index to Select. With A, B, C and A
    // current, reaching D gives A, D, B, C and returns 1; in an empty list index_ is -1, so the
    // entry goes in at 0.
    entries_.insert(entries_.begin() + (index_ + 1), address);
    return index_ + 1;
}

bool TSeparateHistory::Select(int index)
{
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return false;
    index_ = index;
    return true;
}

const std::string &TSeparateHistory::Current() const
{
    static const std::string none;
    return index_ >= 0 ? entries_[static_cast<std::size_t>(index_)] : none;
}

TSeparateStep SpecialLinkStep(int action, int mode, int anchor, bool hasTarget, bool hasBox)
{
    switch (action) {
    case 1:
        // Mode 6 scrolls to an anchor, so it alone goes on without a target.
        if (!hasTarget && mode != 6)
            return TSeparateStep::Nothing;
        switch (mode) {
        case 0: return hasBox ? TSeparateStep::ShowInPageFrame : TSeparateStep::Nothing;
        case 1: return TSeparateStep::ShowInNamedTarget;
        case 2: return TSeparateStep::NamedWindow;
        case 3: return TSeparateStep::NewWindow;
        case 4: return hasBox ? TSeparateStep::PopupWindow : TSeparateStep::Nothing;
        case 5: return TSeparateStep::FollowTarget;
        case 6: return TSeparateStep::GotoAnchor;
        default: return TSeparateStep::Nothing;
        }
    case 2: return anchor == -2 ? TSeparateStep::CloseThisWindow : TSeparateStep::CloseNamedWindow;
    case 3: return TSeparateStep::KeywordSearch;
    case 4: return hasBox ? TSeparateStep::PreviousPage : TSeparateStep::Nothing;
    case 5: return hasBox ? TSeparateStep::NextPage : TSeparateStep::Nothing;
    default: return TSeparateStep::Nothing;
    }
}
