// The writer's file browser: the file list of one folder or of the volumes present (mount points stand in for
// drives) with type names, sizes and dates, following changes of its folder and going up when the folder is
// deleted; the drive and folder combo and the lazily read folder tree that stay in step with it. Writer only.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/OxFileViews.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTreeWidget>

#include <functional>

class TOxFileComboBox;
class TOxDirTree;
class RenameDelegate;

// The mount points of the volumes present, each ending with "/", in order: the roots of the drives view, the
// combo and the tree.
std::vector<std::string> VolumeRoots();

enum TAFLVviewOption { flSeeHidden = 1, flSeeDir = 2, flSeeFiles = 4, flSeeSystem = 8, flSeeReadOnly = 16 };

class TOxFileListView : public QTreeWidget {
    Q_OBJECT
public:
    // The first entries of each search that get their type names; later ones show only their names, so that
    // large folders fill quickly.
    static constexpr int kDetailedEntries = 300;
    enum Column { ColName, ColSize, ColType, ColDate };
    enum Role { KindRole = Qt::UserRole, PathRole, SizeRole };

    explicit TOxFileListView(QWidget *parent = nullptr);

    const std::string &Directory() const { return directory_; }
    // Accepts empty (the volumes), a volume root or an existing folder; anything else is ignored.
    void SetDirectory(const std::string &dir);
    const std::string &Mask() const { return mask_; }
    void SetMask(const std::string &mask);
    TFileSortType FileSortType() const { return sort_; }
    void SetFileSortType(TFileSortType sort);
    int Options() const { return options_; }
    void SetOptions(int options) { options_ = options; }

    void Reload();
    // The parent folder that still exists, or the volumes.
    void GoUp();
    // The full path of a file item; empty for folders, volumes and nothing.
    std::string GetItemFileName(const QTreeWidgetItem *item) const;
    // Creates a folder here named BaseName, or BaseName + " (n)"; selects it. False when it cannot be made.
    bool CreateNewFolder(const std::string &baseName, std::string &path);
    // Renames the item's file or folder; a refused or failed rename shows why and keeps the old name.
    bool RenameItem(QTreeWidgetItem *item, const std::string &newName);
    // Ends a rename in place: Accept renames through RenameItem, otherwise the old name stays and nothing is
    // renamed.
    void EndEditing(bool accept);
    bool IsEditing() const { return state() == EditingState; }

    // Kept in step with the list: the combo is refilled and the tree selects the folder whenever it changes.
    TOxFileComboBox *LinkedCombo() const { return combo_; }
    void SetLinkedCombo(TOxFileComboBox *combo);
    TOxDirTree *LinkedDirTree() const { return tree_; }
    void SetLinkedDirTree(TOxDirTree *tree);

    std::function<void(QObject *sender)> OnDirectoryChanged;

signals:
    // The list was brought up to date after a change in its folder.
    void Refreshed();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The folder's entries the options and mask let through, each with whether it gets its type name.
    std::vector<std::pair<QFileInfo, bool>> entries() const;
    void refill();
    // Brings the list up to date after a change in the folder: gone entries leave, new ones come, the rest and
    // the selection stay.
    void refresh();
    void sortAll();
    void addEntry(const QFileInfo &info, bool detailed);
    void watch();
    void open(QTreeWidgetItem *item);
    void followLinks();

    std::string directory_;
    std::string mask_ = "*.*;";
    std::vector<std::string> patterns_{"*.*"};
    TFileSortType sort_ = fsType;
    int options_ = flSeeDir | flSeeFiles | flSeeReadOnly;
    std::string selectNext_;
    QFileSystemWatcher watcher_;
    QPointer<TOxFileComboBox> combo_;
    QPointer<TOxDirTree> tree_;
    RenameDelegate *renamer_;
    bool refreshing_ = false;
    bool monitored_; // FolderMonitor when the list was made
};

// The drive and folder combo: "Drives", the volume roots and the levels of the list's folder; choosing a line
// shows it in the linked list.
class TOxFileComboBox : public QComboBox {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole, LevelRole, LineRole };

    explicit TOxFileComboBox(QWidget *parent = nullptr);

    TOxFileListView *LinkedFileList() const { return list_; }
    // Links both ways and refills.
    void SetLinkedFileList(TOxFileListView *list);
    // The lines for the list's folder (the volumes view without a list).
    void Refill();
    // The lines in their text form: "0:Drives", "1:/", "T2:/home/" for the current one.
    std::vector<std::string> LineTexts() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int index);

    QPointer<TOxFileListView> list_;
};

// The folder tree rooted at the volumes, read a level ahead of what is expanded.
class TOxDirTree : public QTreeWidget {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole, ReadRole };

    explicit TOxDirTree(QWidget *parent = nullptr);

    TOxFileListView *LinkedFileList() const { return list_; }
    // Links both ways and selects the list's folder.
    void SetLinkedFileList(TOxFileListView *list);
    // Rebuilds the tree and selects the folder selected before, or the nearest folder above it that is left.
    void Reload();
    // Expands down to Path, or to the nearest existing folder above it, selects it and fires OnDirectoryChanged.
    void SelectPath(const std::string &path);
    // The selected folder ending with "/"; empty when none.
    std::string GetSelectedPath() const;
    // Creates BaseName, or BaseName + " (n)", in the selected folder, selects it and starts editing its name.
    bool CreateNewFolder(const std::string &baseName, std::string &path);
    // Ends a rename in place as the list's EndEditing does.
    void EndEditing(bool accept);
    bool IsEditing() const { return state() == EditingState; }

    // Asked for each folder before it is added (its path ending with "/"); setting Accept false leaves it out.
    std::function<void(const std::string &path, bool &accept)> OnAddDir;
    std::function<void(QObject *sender)> OnDirectoryChanged;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void build();
    bool accepted(const std::string &path) const;
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const std::string &path, const QString &text);
    void readChildren(QTreeWidgetItem *node);
    bool renameNode(QTreeWidgetItem *node, const std::string &newName);
    void showInList();

    QPointer<TOxFileListView> list_;
    RenameDelegate *renamer_;
};
