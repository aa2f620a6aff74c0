// The export and import dialogs' "Path" tab.
#include "writer/dialogs/convert/ConvertPathPanel.h"

#include "foundation/OxFileViewsView.h"
#include "foundation/uMsgDir.h"
#include "ui_ConvertPathPanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

TConvPathPanel::TConvPathPanel(const QString &folderCaption, const QString &refreshCaption, QWidget *parent)
    : QWidget(parent)
{
    // The form object is needed only while the widgets are made. They belong to this panel through
    // Qt's parent links, so the pointers copied into the members stay good after it is gone.
    Ui::ConvertPathPanel ui;
    ui.setupUi(this);
    folderLabel_ = ui.FolderLabel;
    EFolder = ui.EFolder, BSearch = ui.BSearch;
    Drives = ui.Drives;
    BUp = ui.BUp, BNewFolder = ui.BNewFolder, BRefresh = ui.BRefresh;
    views_ = ui.Views;
    Files = ui.Files, Tree = ui.Tree;
    SetCaptions(folderCaption, refreshCaption);
    Files->SetOptions(flSeeDir | flSeeFiles | flSeeReadOnly);
    Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Drives->SetLinkedFileList(Files);
    Tree->SetLinkedFileList(Files);

    // Whichever view moves, the field follows; the list and the tree keep each other in step.
    Files->OnDirectoryChanged = [this](QObject *) { folderFromViews(Files->Directory()); };
    Tree->OnDirectoryChanged = [this](QObject *) { folderFromViews(Tree->GetSelectedPath()); };
    EFolder->installEventFilter(this);
    connect(BSearch, &QPushButton::clicked, this, &TConvPathPanel::GoToTypedFolder);
    connect(BUp, &QPushButton::clicked, this, [this] { Files->GoUp(); });
    connect(BNewFolder, &QPushButton::clicked, this, [this] { NewFolder(); });
    connect(BRefresh, &QPushButton::clicked, this, &TConvPathPanel::Refresh);
    // A folder's row has an empty file name, so a double click on it does not count as choosing a
    // file.
    connect(Files, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!Files->GetItemFileName(item).empty() && OnFileActivated)
            OnFileActivated();
    });
}

void TConvPathPanel::SetCaptions(const QString &folderCaption, const QString &refreshCaption)
{
    folderLabel_->setText(folderCaption);
    BRefresh->setText(refreshCaption);
}

bool TConvPathPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the key press here: the field does not see it, and it does not travel on
    // to the dialog.
    if (watched == EFolder && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            GoToTypedFolder();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TConvPathPanel::ShowTree(bool tree)
{
    // The cast gives both branches a common type, as the tree and the list are different widget
    // classes.
    views_->setCurrentWidget(tree ? static_cast<QWidget *>(Tree) : Files);
    // The list goes up a level; the tree shows every level already.
    BUp->setEnabled(!tree);
}

bool TConvPathPanel::TreeShown() const
{
    return views_->currentWidget() == Tree;
}

void TConvPathPanel::SetMask(const std::string &mask)
{
    Files->SetMask(mask);
}

std::string TConvPathPanel::Folder() const
{
    return EFolder->text().toStdString();
}

void TConvPathPanel::SetFolder(const std::string &folder)
{
    EFolder->setText(QString::fromStdString(folder));
    GoToTypedFolder();
}

void TConvPathPanel::GoToTypedFolder()
{
    const std::string typed = Folder();
    if (typed.empty())
        return;
    // Moving the views makes them call folderFromViews. The flag has it ignore those calls, so the
    // text stays as typed, even when only one of the views has moved so far or the folder does not
    // exist.
    syncing_ = true;
    Files->SetDirectory(typed);
    Tree->SelectPath(typed);
    syncing_ = false;
}

void TConvPathPanel::folderFromViews(const std::string &folder)
{
    // An empty path, as from a view with no current folder, must not wipe the field.
    if (syncing_ || folder.empty())
        return;
    EFolder->setText(QString::fromStdString(folder));
}

std::string TConvPathPanel::NewFolder()
{
    std::string made;
    // The folder is made by the view in front, and the error text names that same view's folder.
    // The user sees the message here, so a caller only needs to test for an empty result.
    const bool ok =
        TreeShown() ? Tree->CreateNewFolder("New folder", made) : Files->CreateNewFolder("New folder", made);
    if (!ok) {
        ShowErrorBox("Cannot create a folder in " + (TreeShown() ? Tree->GetSelectedPath() : Files->Directory()));
        return {};
    }
    return made;
}

void TConvPathPanel::Refresh()
{
    // Reloads just the view in front; the hidden one keeps what it has listed.
    TreeShown() ? Tree->Reload() : Files->Reload();
}

QAbstractItemView *TConvPathPanel::FileView() const
{
    return Files;
}

std::vector<std::string> TConvPathPanel::SelectedFiles() const
{
    std::vector<std::string> files;
    // The name is moved into the result, since it is a fresh string made for this one item.
    for (const QTreeWidgetItem *item : Files->selectedItems())
        if (std::string name = Files->GetItemFileName(item); !name.empty())
            files.push_back(std::move(name));
    return files;
}
