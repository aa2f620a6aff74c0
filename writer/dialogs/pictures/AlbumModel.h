// The album's logic: the document's reusable objects listed by kind (pictures, embedded files, components, pages,
// outside links, pictures on pages), renamed, added, replaced, edited in an outside program while the album
// waits, and deleted through the delete-objects dialog. Widget-free; the window is TFalbum (AlbumView.h).
#pragma once

#include "writer/dialogs/pictures/ExternalEdit.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class TFalbumModel {
public:
    struct TabInfo {
        const char *Caption;
        TOggettiHel Kind;
        bool Add, Replace, Edit, Delete, DelUnused;
        // The icon theme's name of the tab's picture; nil for none.
        const char *Icon;
    };
    static const std::array<TabInfo, 6> Tabs;
    enum TabIndex : int { Images = 0, Files = 1, Prototypes = 2, Pages = 3, ExternalLinks = 4, Placed = 5 };
    // The address a new outside link starts with, for the author to overwrite.
    static constexpr const char *PlaceholderAddress = "http://www.example.invalid/";
    static constexpr const char *FilesFilter =
        "All files (*.*)|*.*;|Audio files|*.wav;*.mid;*.au;*.mp3;*.wma;|Files video|*.mov;*.avi;*.dat;*.mpg;*.mpeg;|"
        "Compressed files|*.zip;*.arj;*.lzh;*.tgz;*.rar;|Java applet (*.class)|*.class;|Text files|*.txt;*.doc;*.rtf;";

    explicit TFalbumModel(TVekset &document) : doc_(document) {}
    TVekset &Document() const { return doc_; }

    // ---- inputs
    int Tab = Images;
    TVekoggetto *StartObject = nullptr;

    // ---- what the window lends
    // The insert-image dialog in its disk-or-other-document mode; an empty choice when cancelled.
    std::function<TImageChoice()> PickImage;
    // The link dialog making a new page; the page registered, or nil.
    std::function<TVekoggetto *()> NewPage;
    // The editor shows a page (the album then closes with OK).
    std::function<void(TVekoggetto &)> ShowPage;
    // The delete-objects dialog over the objects; unused-only asks it to delete only those found unused.
    std::function<int(const std::vector<TVekoggetto *> &, bool unusedOnly)> DeleteObjects;
    // The pages are laid out again after a picture changed.
    std::function<void()> Relayout;
    // The page the editor shows (nil: none); the editor leaves its page, and shows again the page it left.
    std::function<TVekoggetto *()> EditorPage;
    std::function<void()> LeaveEditorPage, ReturnToEditorPage;
    // The window's modeless hypertext search window closes (it would list objects the album changes).
    std::function<void()> CloseSearchWindow;
    // The album closes with this result (1 OK, 2 Cancel).
    std::function<void(int)> Closed;

    // ---- the list
    const TabInfo &Current() const { return Tabs[static_cast<std::size_t>(Tab)]; }
    const std::vector<TVekoggetto *> &Items() const { return items_; }
    std::vector<int> Selection;
    // The row whose caption editing starts (after Add of a page or a link), -1 for none.
    int EditCaption = -1;

    void Show();
    void SetTab(int tab);
    void Reload();
    void Select(TVekoggetto *object);
    // The first picture of the selection, for the preview (a picture or a picture on a page).
    TVekoggetto *PreviewObject() const;
    // The pages tab shows the first page selected in a read-only page view while "preview" is checked; the other
    // tabs show pictures.
    bool PreviewPages = true;
    bool PagePreviewShown() const { return Tab == Pages; }
    bool PicturePreviewShown() const { return Tab == Images || Tab == Placed; }
    // The page the page view shows; nil for none.
    TVekoggetto *PreviewPage() const;
    // Renaming a caption in place: its edit begins, the new caption is taken (not after a cancelled edit), the edit
    // ends. The editor's page is left meanwhile when it is the page renamed, and so is any page for an outside
    // link, so that committing that page afterwards cannot bring the old name back.
    void BeginRename(int row);
    void Rename(int row, const std::string &caption);
    void EndRename();
    bool Renaming() const { return renaming_; }

    // ---- the buttons
    bool Add();
    bool ReplaceWith();
    // Pages: the editor shows the page and the album closes. Pictures and files: the object goes to its
    // program (`form` gets the end notice).
    bool Edit(QObject *form);
    // "Apply" during an edit: the file as it is now.
    void Apply();
    // "Close": an edit that runs is aborted and the album closes with Cancel.
    void Close();
    bool Ok();
    bool Delete(bool unusedOnly);

    bool Editing() const { return edit_.Running(); }
    bool ControlsEnabled() const { return !Editing(); }
    bool ApplyEnabled() const { return Editing(); }
    std::string Status;

private:
    // Takes the finished edit into the document; a failure is reported and the edited file kept.
    void takeEdit();
    TVekoggetto *single(const char *noneMessage);
    TVekset &doc_;
    std::vector<TVekoggetto *> items_;
    TExternalEdit edit_;
    TVekoggetto *edited_ = nullptr;
    std::string editFile_;
    bool renaming_ = false;
    bool pageLeft_ = false;
};
