#include "foundation/OxFileViewsView.h"

#include "foundation/uMsgDir.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeDatabase>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace {

class FileItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const auto *list = static_cast<TOxFileListView *>(treeWidget());
        return CompareFileItems(key(*this), key(other), list ? list->FileSortType() : fsName) < 0;
    }
    static TFileItemKey key(const QTreeWidgetItem &i)
    {
        return {i.data(0, TOxFileListView::KindRole).toString().toStdString(), i.text(0).toStdString(),
                i.data(0, TOxFileListView::SizeRole).toLongLong(),
                i.data(TOxFileListView::ColDate, Qt::UserRole).toDateTime()};
    }
};

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

bool isVolumeRoot(const std::string &dir)
{
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (withSlash(v.rootPath().toStdString()) == withSlash(dir))
            return true;
    return false;
}

} // namespace

TOxFileListView::TOxFileListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setSortingEnabled(false);
    // A click on a column's header sorts by it: name, size, type, and the fourth column by date.
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        SetFileSortType(column >= 0 && column < 3 ? static_cast<TFileSortType>(column) : fsDate);
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { refresh(); });
    refill();
}

void TOxFileListView::SetDirectory(const std::string &dir)
{
    // Paths here are UTF-8.
    if (!dir.empty() && !isVolumeRoot(dir) && !QFileInfo(QString::fromStdString(dir)).isDir())
        return;
    const std::string normal = dir.empty() ? dir : withSlash(dir);
    if (normal != directory_) {
        directory_ = normal;
        refill();
    }
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
    if (OnDirectoryChanged)
        OnDirectoryChanged(this);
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
    // Taken out of the list the items know no list: the order is given them here.
    QList<QTreeWidgetItem *> items = invisibleRootItem()->takeChildren();
    std::stable_sort(items.begin(), items.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return CompareFileItems(FileItem::key(*a), FileItem::key(*b), sort_) < 0;
    });
    addTopLevelItems(items);
    for (QTreeWidgetItem *i : items)
        if (!selectNext_.empty() && i->data(0, PathRole).toString().toStdString() == selectNext_) {
            setCurrentItem(i);
            selectNext_.clear();
        }
}

void TOxFileListView::addEntry(const QFileInfo &info, bool detailed)
{
    auto *item = new FileItem();
    const bool dir = info.isDir();
    item->setText(ColName, info.fileName());
    item->setData(0, KindRole, dir ? "dir" : "file");
    item->setData(0, PathRole, info.absoluteFilePath());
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

void TOxFileListView::refill()
{
    clear();
    if (directory_.empty()) {
        setHeaderLabels({"Name", "Type", "Disksize", "Free Space"});
        for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
            if (!v.isValid() || !v.isReady())
                continue;
            auto *item = new FileItem();
            item->setText(0, v.rootPath());
            item->setText(1, QString::fromUtf8(v.fileSystemType()));
            item->setText(2, QString::fromStdString(FileSizeText(v.bytesTotal())));
            item->setText(3, QString::fromStdString(FileSizeText(v.bytesFree())));
            item->setData(0, KindRole, "drive");
            item->setData(0, PathRole, v.rootPath());
            addTopLevelItem(item);
        }
        sortAll();
        watch();
        return;
    }
    setHeaderLabels({"Name", "Size", "Type", "Modified"});
    const QDir dir(QString::fromStdString(directory_));
    if (options_ & flSeeDir)
        for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if ((options_ & flSeeHidden) || !info.isHidden())
                addEntry(info, true);
    if (options_ & flSeeFiles) {
        QSet<QString> listed; // a file two patterns match is listed once
        for (const std::string &pattern : patterns_) {
            int n = 0;
            for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
                if (!MatchesFileMask(info.fileName().toStdString(), {pattern}))
                    continue;
                if ((info.isHidden() && !(options_ & flSeeHidden)) ||
                    (!info.isWritable() && !(options_ & flSeeReadOnly)))
                    continue;
                if (listed.contains(info.fileName()))
                    continue;
                listed.insert(info.fileName());
                addEntry(info, n++ < kDetailedEntries);
            }
        }
    }
    sortAll();
    watch();
}

void TOxFileListView::watch()
{
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    if (!directory_.empty() && QFileInfo(QString::fromStdString(directory_)).isDir())
        watcher_.addPath(QString::fromStdString(directory_));
}

void TOxFileListView::refresh()
{
    if (!directory_.empty() && !QFileInfo(QString::fromStdString(directory_)).isDir())
        GoUp();
    else
        refill();
    emit Refreshed();
}

void TOxFileListView::Reload()
{
    refill();
}

void TOxFileListView::GoUp()
{
    std::string dir = directory_;
    while (!dir.empty()) {
        if (isVolumeRoot(dir)) {
            dir.clear();
            break;
        }
        QDir up(QString::fromStdString(dir));
        if (!up.cdUp()) {
            dir.clear();
            break;
        }
        dir = withSlash(up.absolutePath().toStdString());
        if (QFileInfo(QString::fromStdString(dir)).isDir())
            break;
    }
    directory_ = dir;
    refill();
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
    setFocus();
    if (OnDirectoryChanged)
        OnDirectoryChanged(this);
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
    if (!QDir().mkdir(QString::fromStdString(path)))
        return false;
    selectNext_ = path;
    refill();
    return true;
}

bool TOxFileListView::RenameItem(QTreeWidgetItem *item, const std::string &newName)
{
    const QString kind = item ? item->data(0, KindRole).toString() : QString();
    if (kind != "file" && kind != "dir")
        return false;
    if (newName.empty())
        return false;
    if (const std::string refusal = CheckNewFileName(newName); !refusal.empty()) {
        ShowErrorBox(refusal);
        return false;
    }
    const QString from = item->data(0, PathRole).toString();
    const QString to = QFileInfo(from).absolutePath() + "/" + QString::fromStdString(newName);
    if (QFileInfo::exists(to) || !QFile::rename(from, to)) {
        ShowErrorBox("Cannot rename \"" + from.toStdString() + "\" to \"" + newName + "\".");
        return false;
    }
    item->setText(ColName, QString::fromStdString(newName));
    item->setData(0, PathRole, to);
    return true;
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
    if (state() != QAbstractItemView::EditingState) {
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
