// The writer's file list: the files and folders of one folder, or the volumes present (mount points stand in
// for drives), with type names, sizes and dates; it follows changes of its folder and goes up when the folder
// is deleted. Writer only.
#pragma once

#include "foundation/OxFileViews.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTreeWidget>

#include <functional>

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

    std::function<void(QObject *sender)> OnDirectoryChanged;

signals:
    // The list was brought up to date after a change in its folder.
    void Refreshed();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void refill();
    void refresh();
    void sortAll();
    void addEntry(const QFileInfo &info, bool detailed);
    void watch();
    void open(QTreeWidgetItem *item);

    std::string directory_;
    std::string mask_ = "*.*;";
    std::vector<std::string> patterns_{"*.*"};
    TFileSortType sort_ = fsType;
    int options_ = flSeeDir | flSeeFiles | flSeeReadOnly;
    std::string selectNext_;
    QFileSystemWatcher watcher_;
};
