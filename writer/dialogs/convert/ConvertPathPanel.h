// The "Path" tab the export and import dialogs share: the folder field with "Search", the drive box, the folder
// tree or the file list (the export shows the tree for formats that write a folder of files), "New folder",
// "Refresh", "Previous directory". The field, the tree, the list and the drive box stay in step.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TOxDirTree;
class TOxFileComboBox;
class TOxFileListView;

class TConvPathPanel : public QWidget {
    Q_OBJECT
public:
    // FolderCaption: the field's label; RefreshCaption: "Refresh" (export) or "Reload" (import).
    TConvPathPanel(const QString &folderCaption, const QString &refreshCaption, QWidget *parent = nullptr);
    // As a dialog's form makes it; its captions come after.
    explicit TConvPathPanel(QWidget *parent = nullptr) : TConvPathPanel(QString(), QString(), parent) {}
    void SetCaptions(const QString &folderCaption, const QString &refreshCaption);

    QLineEdit *EFolder;
    QPushButton *BSearch, *BNewFolder, *BRefresh, *BUp;
    TOxFileComboBox *Drives;
    TOxDirTree *Tree;
    TOxFileListView *Files;

    // The tree (true) or the file list (false).
    void ShowTree(bool tree);
    bool TreeShown() const;
    // Only the files the mask lets through are listed ("*.rtf;").
    void SetMask(const std::string &mask);
    // The field's text, and moving the tree and the list there (a folder that does not exist moves nothing).
    std::string Folder() const;
    void SetFolder(const std::string &folder);
    // "Search": the tree or list goes to the folder typed in the field.
    void GoToTypedFolder();
    // "New folder" in the current folder of the tree or the list; the path made, empty when it could not be made.
    std::string NewFolder();
    void Refresh();
    // The file list as a plain view (the file browser's header is not for every includer).
    QAbstractItemView *FileView() const;
    // The selected files of the list (full paths), folders left out.
    std::vector<std::string> SelectedFiles() const;

    // A file of the list was double-clicked.
    std::function<void()> OnFileActivated;

protected:
    // Enter in the folder field goes to the folder and stays in the dialog (the dialog's default button would
    // close it).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void folderFromViews(const std::string &folder);
    QStackedWidget *views_;
    QLabel *folderLabel_;
    bool syncing_ = false;
};
