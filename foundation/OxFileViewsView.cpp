/*
 * Shows the file system in three linked widgets: a list of one folder or of the volumes, a combo
 * with the folder's levels, and a folder tree. The list holds the current folder; a choice in the
 * combo or tree calls its SetDirectory, which refills the rows and then makes the tree and combo
 * follow. The loop ends there, because the combo refills with its signals blocked and the tree
 * returns early for a path already selected. Items carry their paths in data roles, and a rename
 * goes to the disk first, reaching the caption only on success.
 */
#include "foundation/OxFileViewsView.h"

#include "foundation/ProgramSwitches.h"
#include "foundation/uMsgDir.h"
#include "platform/Services.h"
#include "platform/ShellIcons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QSet>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>

namespace {

// A row of the file list that compares by the list's sort type; once taken out of its widget it
// has no list to ask and compares by name.
class FileItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const auto *list = static_cast<TOxFileListView *>(treeWidget());
        return CompareFileItems(key(*this), key(other), list ? list->FileSortType() : fsName) < 0;
    }
    // Gathers the sort key from the item's roles, not its shown texts, since "10 MB" and a local
    // date do not sort as text.
    static TFileItemKey key(const QTreeWidgetItem &i)
    {
        return {i.data(0, TOxFileListView::KindRole).toString().toStdString(), i.text(0).toStdString(),
                i.data(0, TOxFileListView::SizeRole).toLongLong(),
                i.data(TOxFileListView::ColDate, Qt::UserRole).toDateTime()};
    }
};

QIcon standardIcon(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

// A folder's icon, open while it is selected.
QIcon folderIcon()
{
    QIcon icon = standardIcon(QStyle::SP_DirClosedIcon);
    icon.addPixmap(standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16), QIcon::Selected);
    return icon;
}

// The icon of a file's type (index 0 of the image list, the generic one, for entries that get no type).
QIcon fileIcon(const QString &name, bool detailed)
{
    const QIcon icon = plat::smallSystemImages().icon(detailed ? plat::systemIconIndex(name.toStdString()) : 0);
    return icon.isNull() ? standardIcon(QStyle::SP_FileIcon) : icon;
}

bool isVolumeRoot(const std::string &dir)
{
    const std::vector<std::string> roots = VolumeRoots();
    return std::find(roots.begin(), roots.end(), WithSlash(dir)) != roots.end();
}

QString qpath(const std::string &path)
{
    return QString::fromStdString(path); // paths here are UTF-8
}

bool isDir(const std::string &path)
{
    return QFileInfo(qpath(path)).isDir();
}

// Renames From (a file or a folder) to NewName in the same folder, never over an existing entry; on success the
// new path, otherwise empty after telling the user why (nothing is said for an empty name).
std::string renamePath(std::string from, const std::string &newName)
{
    if (newName.empty())
        return {};
    if (const std::string refusal = CheckNewFileName(newName); !refusal.empty()) {
        ShowErrorBox(refusal);
        return {};
    }
    // With a closing slash QFileInfo would take "/a/b/" itself for the parent folder, so it goes
    // first; a lone "/" stays.
    if (from.size() > 1 && from.back() == '/')
        from.pop_back();
    const std::string to = QFileInfo(qpath(from)).absolutePath().toStdString() + "/" + newName;
    if (to == from)
        return to; // the name was left as it was
    // The flag makes the kernel refuse an existing target within the rename itself, where a plain
    // rename would replace a file.
    int done = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // errno must be read straight after the failed call; only EINVAL leads to the plain rename,
    // and other failures are reported below.
    if (done != 0 && errno == EINVAL && !QFileInfo::exists(qpath(to))) // a file system without the no-replace rename
        done = ::rename(from.c_str(), to.c_str());
    if (done != 0) {
        ShowErrorBox("Cannot rename \"" + from + "\" to \"" + newName + "\".");
        return {};
    }
    return to;
}

} // namespace

// Renaming in place: the edited name goes to the view's rename, which changes the caption only when the file or
// folder was renamed; an edit ended without accepting renames nothing.
class RenameDelegate : public QStyledItemDelegate {
public:
    using Rename = std::function<void(const QModelIndex &index, const std::string &name)>;
    RenameDelegate(QObject *parent, Rename rename) : QStyledItemDelegate(parent), rename_(std::move(rename)) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != 0) // only the name is edited
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor_ = editor;
        return editor;
    }
    // Writes nothing to the model itself: the rename callback touches the disk and then sets the
    // item's text and path. It does nothing while end() cancels.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        if (const auto *line = qobject_cast<QLineEdit *>(editor); line && !cancelling_)
            rename_(index, line->text().toStdString());
    }
    // Ends the open editor, if any.
    void end(bool accept)
    {
        QWidget *editor = editor_;
        if (!editor)
            return;
        // The commit must come before the close, while the editor still holds the typed text.
        if (accept)
            emit commitData(editor);
        // Closing an editor that still has the focus would commit it: not while cancelling.
        cancelling_ = !accept;
        emit closeEditor(editor, accept ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
        cancelling_ = false;
    }

private:
    Rename rename_;
    // Mutable, because Qt's createEditor is const; the view owns the editor and this only watches
    // it.
    mutable QPointer<QWidget> editor_;
    bool cancelling_ = false;
};

// Mount points end with a slash, sorted and without repeats; volumes that are not ready are left
// out. Asked afresh on each call, so a volume mounted later is found.
std::vector<std::string> VolumeRoots()
{
    std::vector<std::string> roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady())
            roots.push_back(WithSlash(v.rootPath().toStdString()));
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

TOxFileListView::TOxFileListView(QWidget *parent) : QTreeWidget(parent), monitored_(Switches().FolderMonitor == 1)
{
    setRootIsDecorated(false);
    // Qt's own sorting stays off: sortAll gives the order and keeps the current item.
    setSortingEnabled(false);
    // A double click opens a folder; names are edited with F2 or a click on the selected item.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    renamer_ = new RenameDelegate(
        this, [this](const QModelIndex &index, const std::string &name) { RenameItem(itemFromIndex(index), name); });
    setItemDelegate(renamer_);
    // A click on a column's header sorts by it: name, size, type, and the fourth column by date.
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Relies on fsName, fsSize and fsType being 0, 1 and 2, the same as the first three
        // columns.
        SetFileSortType(column >= 0 && column < 3 ? static_cast<TFileSortType>(column) : fsDate);
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { refresh(); });
    refill();
}

// An empty path means the volumes view, and a volume root is taken without the folder test; any
// other path that is not a folder leaves the list as it was.
void TOxFileListView::SetDirectory(const std::string &dir)
{
    if (!dir.empty() && !isVolumeRoot(dir) && !isDir(dir))
        return;
    const std::string normal = WithSlash(dir);
    if (normal != directory_) {
        directory_ = normal;
        refill();
    }
    // Runs for an unchanged folder too, so the first row becomes current and the partners are
    // brought back in step.
    followLinks();
}

// Carries the new folder to the tree and combo, then tells OnDirectoryChanged. The volumes view
// has no path for the tree to select, so its selection stays.
void TOxFileListView::followLinks()
{
    if (tree_ && !directory_.empty())
        tree_->SelectPath(directory_);
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
    if (combo_)
        combo_->Refill();
    if (OnDirectoryChanged)
        OnDirectoryChanged(this);
}

namespace {

// Sets one end of a two-way link: a partner let go of forgets this one, the new partner links back.
template <class Partner, class Self, class Back, class BackOf>
void relink(QPointer<Partner> &link, Partner *partner, Self *self, Back back, BackOf backOf)
{
    if (link == partner)
        return;
    Partner *old = link;
    // Set before the partner is called: its own relink calls back here, finds link equal to
    // partner and returns, which ends the mutual calls. Likewise the old partner is released only
    // if it still points here.
    link = partner;
    if (old && (old->*backOf)() == self)
        (old->*back)(nullptr);
    if (partner)
        (partner->*back)(self);
}

} // namespace

void TOxFileListView::SetLinkedCombo(TOxFileComboBox *combo)
{
    relink(combo_, combo, this, &TOxFileComboBox::SetLinkedFileList, &TOxFileComboBox::LinkedFileList);
}

void TOxFileListView::SetLinkedDirTree(TOxDirTree *tree)
{
    relink(tree_, tree, this, &TOxDirTree::SetLinkedFileList, &TOxDirTree::LinkedFileList);
}

void TOxFileListView::SetMask(const std::string &mask)
{
    if (mask == mask_)
        return;
    mask_ = mask;
    patterns_ = SplitFileMask(mask);
    refill();
}

void TOxFileListView::SetFileSortType(TFileSortType sort)
{
    sort_ = sort;
    sortAll();
}

void TOxFileListView::sortAll()
{
    QTreeWidgetItem *current = currentItem();
    // Taken out of the list the items know no list: the order is given them here.
    QList<QTreeWidgetItem *> items = invisibleRootItem()->takeChildren();
    // Stable, so files of equal size or date keep the order they came in.
    std::stable_sort(items.begin(), items.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return CompareFileItems(FileItem::key(*a), FileItem::key(*b), sort_) < 0;
    });
    addTopLevelItems(items);
    if (current && items.contains(current))
        setCurrentItem(current);
    // A folder just made is selected by its path, once; the request stays pending until a row with
    // that path turns up.
    for (QTreeWidgetItem *i : items)
        if (!selectNext_.empty() && i->data(0, PathRole).toString().toStdString() == selectNext_) {
            setCurrentItem(i);
            selectNext_.clear();
        }
}

// Adds one row at the end; the caller sorts afterwards. Without detailed a file gets only its
// name, size and the generic icon, which spares the type lookup in long folders; a folder gets its
// type and date either way.
void TOxFileListView::addEntry(const QFileInfo &info, bool detailed)
{
    auto *item = new FileItem();
    const bool dir = info.isDir();
    item->setText(ColName, info.fileName());
    item->setIcon(ColName, dir ? folderIcon() : fileIcon(info.fileName(), detailed));
    item->setData(0, KindRole, dir ? "dir" : "file");
    item->setData(0, PathRole, info.absoluteFilePath());
    // The delegate narrows this to the name column; volume rows do not get the flag and cannot be
    // edited.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (!dir)
        item->setText(ColSize, QString::fromStdString(FileSizeText(info.size())));
    item->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
    if (detailed || dir) {
        static const QMimeDatabase mime;
        item->setText(ColType, dir ? QStringLiteral("Folder") : mime.mimeTypeForFile(info).comment());
        const QDateTime modified = info.lastModified();
        item->setText(ColDate, QLocale().toString(modified.date(), QLocale::ShortFormat) + "  " +
                                   QLocale().toString(modified.time(), "hh:mm"));
        item->setData(ColDate, Qt::UserRole, modified);
        item->setData(0, SizeRole, static_cast<qlonglong>(dir ? 0 : info.size()));
    }
    addTopLevelItem(item);
}

std::vector<std::pair<QFileInfo, bool>> TOxFileListView::entries() const
{
    std::vector<std::pair<QFileInfo, bool>> found;
    const QDir dir(qpath(directory_));
    // Hidden folders are always asked for and then dropped here unless flSeeHidden is set.
    if (options_ & flSeeDir)
        for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if ((options_ & flSeeHidden) || !info.isHidden())
                found.emplace_back(info, true);
    if (options_ & flSeeFiles) {
        QSet<QString> listed; // a file two patterns match is listed once
        // Read once and sorted by name, so the patterns share one reading and the detailed rows
        // are the first by name.
        const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        // Files are gathered pattern by pattern: with "*.txt;a*" the file a.txt comes under the
        // first and is skipped for the second.
        for (const std::string &pattern : patterns_) {
            int n = 0;
            for (const QFileInfo &info : files) {
                if (!MatchesFileMask(info.fileName().toStdString(), {pattern}))
                    continue;
                if ((info.isHidden() && !(options_ & flSeeHidden)) ||
                    (!info.isWritable() && !(options_ & flSeeReadOnly)))
                    continue;
                if (listed.contains(info.fileName()))
                    continue;
                listed.insert(info.fileName());
                // n restarts for each pattern, so each one gets up to kDetailedEntries rows with
                // full details.
                found.emplace_back(info, n++ < kDetailedEntries);
            }
        }
    }
    return found;
}

// Throws away the rows and reads the folder or the volumes anew; sortAll then orders them and
// selects a folder just made, and the watch moves to the new folder.
void TOxFileListView::refill()
{
    const plat::BusyScope busy;
    clear();
    // With no folder the volumes are listed, and columns 1 to 3 mean type, size and free space
    // instead.
    if (directory_.empty()) {
        setHeaderLabels({"Name", "Type", "Disksize", "Free Space"});
        for (const std::string &root : VolumeRoots()) {
            const QStorageInfo v(qpath(root));
            auto *item = new FileItem();
            item->setText(0, v.rootPath());
            item->setIcon(0, standardIcon(QStyle::SP_DriveHDIcon));
            item->setText(1, QString::fromUtf8(v.fileSystemType()));
            if (Switches().SuppressDrive == 0) {
                item->setText(2, QString::fromStdString(FileSizeText(v.bytesTotal())));
                item->setText(3, QString::fromStdString(FileSizeText(v.bytesFree())));
            }
            item->setData(0, KindRole, "drive");
            item->setData(0, PathRole, v.rootPath());
            addTopLevelItem(item);
        }
    } else {
        setHeaderLabels({"Name", "Size", "Type", "Modified"});
        for (const auto &[info, detailed] : entries())
            addEntry(info, detailed);
    }
    sortAll();
    if (combo_)
        combo_->Refill();
    watch();
}

void TOxFileListView::watch()
{
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    if (monitored_ && !directory_.empty() && isDir(directory_))
        watcher_.addPath(qpath(directory_));
}

// Brings the rows in step with the disk without rebuilding them, so the selection survives: rows
// whose entry is gone are deleted, new entries added, and the rest left as they are.
void TOxFileListView::refresh()
{
    if (refreshing_)
        return;
    // The shown folder itself was removed: GoUp refills from above it, so no row needs comparing.
    if (!directory_.empty() && !isDir(directory_)) {
        GoUp();
        emit Refreshed();
        return;
    }
    refreshing_ = true;
    QSet<QString> listed;
    // From the last row down, since taking one shifts the rows after it.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        const QFileInfo info(topLevelItem(i)->data(0, PathRole).toString());
        // exists() follows a link, so a link with a missing target must be tested on its own to
        // stay listed.
        if (info.exists() || info.isSymLink())
            listed.insert(info.absoluteFilePath());
        else
            delete takeTopLevelItem(i);
    }
    bool added = false;
    if (!directory_.empty())
        for (const auto &[info, detailed] : entries())
            if (!listed.contains(info.absoluteFilePath())) {
                addEntry(info, detailed);
                added = true;
            }
    if (added)
        sortAll();
    refreshing_ = false;
    emit Refreshed();
}

void TOxFileListView::Reload()
{
    refill();
    if (tree_) {
        tree_->Reload();
        tree_->SelectPath(directory_);
    }
}

// From a volume root, or when the parent cannot be entered, this ends in the volumes view (an
// empty path); otherwise in the parent, so "/home/ann/" gives "/home/" unless "/home/ann/" is a
// mount point.
void TOxFileListView::GoUp()
{
    std::string dir = directory_;
    while (!dir.empty()) {
        if (isVolumeRoot(dir)) {
            dir.clear();
            break;
        }
        QDir up(qpath(dir));
        if (!up.cdUp()) {
            dir.clear();
            break;
        }
        dir = WithSlash(up.absolutePath().toStdString());
        if (isDir(dir))
            break;
    }
    directory_ = dir;
    refill();
    setFocus();
    followLinks();
}

std::string TOxFileListView::GetItemFileName(const QTreeWidgetItem *item) const
{
    if (!item || item->data(0, KindRole).toString() != "file")
        return {};
    return item->data(0, PathRole).toString().toStdString();
}

bool TOxFileListView::CreateNewFolder(const std::string &baseName, std::string &path)
{
    if (directory_.empty())
        return false;
    path = NewFolderPath(directory_, baseName);
    if (!QDir().mkdir(qpath(path)))
        return false;
    // Set before the refill, whose sortAll looks for this path and makes its row current.
    selectNext_ = path;
    refill();
    return true;
}

bool TOxFileListView::RenameItem(QTreeWidgetItem *item, const std::string &newName)
{
    const QString kind = item ? item->data(0, KindRole).toString() : QString();
    if (kind != "file" && kind != "dir")
        return false;
    const std::string to = renamePath(item->data(0, PathRole).toString().toStdString(), newName);
    if (to.empty())
        return false;
    item->setText(ColName, QString::fromStdString(newName));
    // Must follow the rename, or refresh would look for the old path, find it gone and delete the
    // row.
    item->setData(0, PathRole, qpath(to));
    return true;
}

void TOxFileListView::EndEditing(bool accept)
{
    renamer_->end(accept);
}

void TOxFileListView::open(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString kind = item->data(0, KindRole).toString();
    if (kind == "dir" || (kind == "drive" && QFileInfo(item->data(0, PathRole).toString()).isDir()))
        SetDirectory(item->data(0, PathRole).toString().toStdString());
}

void TOxFileListView::keyReleaseEvent(QKeyEvent *event)
{
    // While a name is edited, Backspace and Enter belong to the editor.
    if (!IsEditing()) {
        if (event->key() == Qt::Key_Backspace)
            return GoUp();
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return open(currentItem());
    }
    QTreeWidget::keyReleaseEvent(event);
}

void TOxFileListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    open(itemAt(event->position().toPoint()));
    QTreeWidget::mouseDoubleClickEvent(event);
}

namespace {

QString lastName(const std::string &path)
{
    // "/home/ann/" gives "ann"; without dropping the closing slash the part after the last slash
    // would be empty.
    const QString p = qpath(path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path);
    return p.mid(p.lastIndexOf('/') + 1);
}

// The combo's drop-down indents each line by its level; the closed combo shows its line without.
class LevelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kIndent = 8;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A copy, as the option is const; only the left edge moves, so level 3 starts 24 pixels
        // in.
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + index.data(TOxFileComboBox::LevelRole).toInt() * kIndent);
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + index.data(TOxFileComboBox::LevelRole).toInt() * kIndent, size.height()};
    }
};

} // namespace

TOxFileComboBox::TOxFileComboBox(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new LevelDelegate(this));
    // activated comes from the user's choice only, not from setCurrentIndex, so Refill cannot
    // start a new navigation.
    connect(this, &QComboBox::activated, this, &TOxFileComboBox::choose);
    Refill();
}

void TOxFileComboBox::SetLinkedFileList(TOxFileListView *list)
{
    relink(list_, list, this, &TOxFileListView::SetLinkedCombo, &TOxFileListView::LinkedCombo);
    Refill();
}

void TOxFileComboBox::Refill()
{
    // Clearing and adding move the current index, which would otherwise signal changes nobody
    // chose.
    const QSignalBlocker quiet(this);
    clear();
    int current = 0;
    for (const TComboLevel &line : ComboLevels(VolumeRoots(), list_ ? list_->Directory() : std::string())) {
        QIcon icon = line.level == 0   ? standardIcon(QStyle::SP_ComputerIcon)
                     : line.level == 1 ? standardIcon(QStyle::SP_DriveHDIcon)
                     : line.current    ? standardIcon(QStyle::SP_DirOpenIcon)
                                       : standardIcon(QStyle::SP_DirClosedIcon);
        const QString text = line.level == 0   ? QStringLiteral("Drives")
                             : line.level == 1 ? qpath(line.path)
                                               : lastName(line.path);
        addItem(icon, text);
        const int i = count() - 1;
        setItemData(i, qpath(line.path), PathRole);
        setItemData(i, line.level, LevelRole);
        setItemData(i, QString::fromStdString(ComboLevelText(line)), LineRole);
        if (line.current)
            current = i;
    }
    setCurrentIndex(current);
}

std::vector<std::string> TOxFileComboBox::LineTexts() const
{
    std::vector<std::string> texts;
    for (int i = 0; i < count(); ++i)
        texts.push_back(itemData(i, LineRole).toString().toStdString());
    return texts;
}

void TOxFileComboBox::choose(int index)
{
    if (!list_ || index < 0)
        return;
    // Copied out first, because SetDirectory leads back to Refill, which clears these items.
    const std::string path = itemData(index, PathRole).toString().toStdString();
    if (index == 0)
        list_->SetDirectory({});
    else if (isDir(path))
        list_->SetDirectory(path);
    else
        return Refill(); // the folder is gone
    list_->setFocus();
}

void TOxFileComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!view()->isVisible() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return choose(currentIndex());
    QComboBox::keyPressEvent(event);
}

TOxDirTree::TOxDirTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    // Unlike in the list, a click does not edit: it shows the folder in the list.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    renamer_ = new RenameDelegate(
        this, [this](const QModelIndex &index, const std::string &name) { renameNode(itemFromIndex(index), name); });
    setItemDelegate(renamer_);
    // Expanding a folder reads its sub-folders' children, so that they show whether they can be expanded.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        readChildren(node);
        for (int i = 0; i < node->childCount(); ++i)
            readChildren(node->child(i));
    });
    connect(this, &QTreeWidget::itemClicked, this, [this] { showInList(); });
    build();
}

void TOxDirTree::SetLinkedFileList(TOxFileListView *list)
{
    relink(list_, list, this, &TOxFileListView::SetLinkedDirTree, &TOxFileListView::LinkedDirTree);
    if (list_ && !list_->Directory().empty())
        SelectPath(list_->Directory());
}

bool TOxDirTree::accepted(const std::string &path) const
{
    bool accept = true;
    if (OnAddDir)
        OnAddDir(path, accept);
    return accept;
}

QTreeWidgetItem *TOxDirTree::addNode(QTreeWidgetItem *parent, const std::string &path, const QString &text)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    node->setData(0, PathRole, qpath(path));
    node->setData(0, ReadRole, false);
    if (parent) {
        node->setIcon(0, folderIcon());
        node->setFlags(node->flags() | Qt::ItemIsEditable); // a volume root keeps its name
    } else {
        node->setIcon(0, standardIcon(QStyle::SP_DriveHDIcon));
    }
    return node;
}

void TOxDirTree::build()
{
    const plat::BusyScope busy;
    clear();
    // Each accepted root is read one level deep, so its expand sign is right before the first
    // expansion.
    for (const std::string &root : VolumeRoots())
        if (accepted(root))
            readChildren(addNode(nullptr, root, qpath(root)));
}

void TOxDirTree::readChildren(QTreeWidgetItem *node)
{
    if (!node || node->data(0, ReadRole).toBool())
        return;
    // Each node is read once, else its children would be added twice; to read it again, delete the
    // children and clear ReadRole, as renameNode does.
    node->setData(0, ReadRole, true);
    const std::string path = node->data(0, PathRole).toString().toStdString();
    // Hidden folders stay out, as in the list by default.
    for (const QFileInfo &info : QDir(qpath(path)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The closing slash is needed for SelectPath, which compares with the levels of
        // PathLevels.
        const std::string child = WithSlash(info.absoluteFilePath().toStdString());
        if (accepted(child))
            addNode(node, child, info.fileName());
    }
}

// Walks from the root down to the path, reading folders on the way: for "/home/ann/" under "/" it
// looks for "/home/" among the root's children, then "/home/ann/" among that node's. A path under
// no root in the tree changes nothing.
void TOxDirTree::SelectPath(const std::string &path)
{
    const std::string target = WithSlash(path);
    // Stops the call the list makes back after a choice in this tree.
    if (target.empty() || target == GetSelectedPath())
        return;
    std::vector<std::string> roots;
    for (int i = 0; i < topLevelItemCount(); ++i)
        roots.push_back(topLevelItem(i)->data(0, PathRole).toString().toStdString());
    // Only roots that accepted() let in are in the tree; the longest one wins, so "/home/" is
    // taken before "/".
    const std::string root = RootOf(roots, target);
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < topLevelItemCount() && !node; ++i)
        if (topLevelItem(i)->data(0, PathRole).toString().toStdString() == root)
            node = topLevelItem(i);
    if (!node)
        return;
    const plat::BusyScope busy;
    // Down the levels as far as they exist: a folder that is gone leaves the nearest one above it.
    const std::vector<std::string> levels = PathLevels(root, target);
    for (std::size_t l = 1; l < levels.size(); ++l) {
        readChildren(node);
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i)
            if (node->child(i)->data(0, PathRole).toString().toStdString() == levels[l])
                next = node->child(i);
        if (!next)
            break;
        node = next;
    }
    // Only the folders above are opened, which makes the node visible and leaves its own state
    // alone.
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    setCurrentItem(node);
    scrollToItem(node);
    if (OnDirectoryChanged)
        OnDirectoryChanged(this);
}

std::string TOxDirTree::GetSelectedPath() const
{
    const QTreeWidgetItem *node = currentItem();
    return node ? node->data(0, PathRole).toString().toStdString() : std::string();
}

void TOxDirTree::Reload()
{
    // Saved before build() deletes all nodes; if that folder is gone, SelectPath settles on the
    // nearest one above.
    const std::string previous = GetSelectedPath();
    build();
    if (!previous.empty())
        SelectPath(previous);
    if (!currentItem() && topLevelItemCount() > 0) {
        setCurrentItem(topLevelItem(0));
        topLevelItem(0)->setExpanded(true);
    }
}

bool TOxDirTree::CreateNewFolder(const std::string &baseName, std::string &path)
{
    const std::string under = GetSelectedPath();
    if (under.empty())
        return false;
    path = NewFolderPath(under, baseName);
    if (!QDir().mkdir(qpath(path)))
        return false;
    // A node already read does not read its folder again, so the tree is rebuilt to let the new
    // one in.
    Reload();
    SelectPath(path);
    // SelectPath may have stopped above the new folder, for one if OnAddDir refused it; the wrong
    // name must not be edited then.
    if (currentItem() && GetSelectedPath() == WithSlash(path))
        editItem(currentItem());
    return true;
}

bool TOxDirTree::renameNode(QTreeWidgetItem *node, const std::string &newName)
{
    if (!node || !node->parent())
        return false;
    const std::string to = renamePath(node->data(0, PathRole).toString().toStdString(), newName);
    if (to.empty())
        return false;
    node->setText(0, qpath(newName));
    node->setData(0, PathRole, qpath(WithSlash(to)));
    // The sub-folders' paths changed with it: they are read again when needed.
    qDeleteAll(node->takeChildren());
    // Cleared before readChildren, which otherwise returns at once and leaves the node empty.
    node->setData(0, ReadRole, false);
    readChildren(node);
    if (OnDirectoryChanged)
        OnDirectoryChanged(this);
    return true;
}

void TOxDirTree::EndEditing(bool accept)
{
    renamer_->end(accept);
}

void TOxDirTree::showInList()
{
    // While a name is edited, a key released or a click must not change folders under it.
    if (IsEditing() || !currentItem())
        return;
    if (list_)
        list_->SetDirectory(GetSelectedPath());
    if (OnDirectoryChanged)
        OnDirectoryChanged(this);
}

void TOxDirTree::keyReleaseEvent(QKeyEvent *event)
{
    // The arrow key has moved the current node on its press, so the list follows at the release.
    QTreeWidget::keyReleaseEvent(event);
    showInList();
}
