// How a main window follows what its page host reports: a link by its kind (a page, an address, a program, a file
// link, a special link), and a "pellio:" address. Both programs' main windows follow links here; the writer adds
// the cases only an editable page has through the hooks, which the reader leaves unset.
#pragma once

#include <functional>
#include <string>

class QObject;
class QWidget;
class TMainFormServices;
class TVekoggetto;

class TLinkFollower {
public:
    explicit TLinkFollower(TMainFormServices &main) : main_(main) {}

    // ---- the writer's editing cases
    // The page shown has changes that leaving it would lose.
    std::function<bool()> PageModified;
    // Asks whether to keep them: true when they were dropped and the link goes on, false when the page was saved
    // instead (the link is not followed).
    std::function<bool()> DropPageChanges;
    // A special link that imports its target: Link, the control clicked.
    std::function<void(TVekoggetto *, QObject *)> AutoImport;
    // A "close window" special link naming the main window.
    std::function<void()> HideMainWindow;

    // What the page host's OnDoLink asks, inside the window's command: the page host is disabled meanwhile.
    void DoLink(QObject *control, TVekoggetto *link);
    void FollowObjectLink(TVekoggetto *link, int anchor, QObject *control);
    void FollowSpecialLink(TVekoggetto *link, QObject *control);
    // A "pellio:" address (UTF-8): a page of this document or of another one, which OpenOther opens (false: it did
    // not, and nothing more happens). A "cddrive:" address whose remembered folder is gone forgets that folder.
    void OpenAddress(const std::string &address, const std::function<bool(const std::string &file)> &openOther);
    // A file link: the file-link dialog, modal over Parent.
    static void ShowFileLink(TVekoggetto *link, QWidget *parent);

private:
    TMainFormServices &main_;
};
