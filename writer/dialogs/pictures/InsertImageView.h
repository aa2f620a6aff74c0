// The insert-image window over its model (InsertImageModel.h): the album, the disk browser with its import panel
// and another document's album; and the picture picker other dialogs open it through.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/convert/ImportDialogModel.h"
#include "writer/dialogs/pictures/InsertImageModel.h"

#include <QDialog>

#include <map>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TImage;
namespace Ui {
class TFimmagini;
}

class TFimmagini : public QDialog {
public:
    explicit TFimmagini(TFimmaginiModel &model, QWidget *parent = nullptr);
    ~TFimmagini() override;
    TFimmaginiModel &Model;

    QTabWidget *Tabs;
    QWidget *TSinterno, *TSfile, *TSaltroIpertesto;
    QListWidget *AlbumList, *FileList, *OtherFiles, *OtherList;
    QLineEdit *Folder, *OtherFolder;
    QLabel *Count, *FromLabel, *ToLabel;
    QCheckBox *AlbumTransparent, *DiskTransparent, *Stretch, *ClipArtBox;
    // "Clipart" and the two "..." buttons (the file search for a picture, and for another document).
    QPushButton *BClipArt, *BFindPicture, *BFindHypertext;
    QWidget *ImportPanel;
    QRadioButton *AsGif, *AsJpg;
    QSpinBox *Quality;
    TImage *AlbumPreview, *DiskPreview, *ConvertedPreview, *OtherPreview;
    QPushButton *BOk, *BCancel;
    // How the windows this one opens run (unset: their own exec).
    TRunModal RunModal;

    // Fills the window from the model after Show (the caller sets the model's inputs first).
    void Prepare();
    // Lists the pictures of a folder (and selects LocateFile when it is there).
    void OpenFolder(const std::string &folder);
    // The path typed into the disk tab's path box: a picture file is shown selected in its folder, a folder is
    // listed.
    void GoToTypedPath();
    // The disk tab shows the folder of picture files (all in one folder) with the files selected.
    void LocatePictures(const std::vector<std::string> &files);
    // The other-document tab lists a folder's documents, and opens Document when it is one of them.
    void ListOtherFolder(const std::string &folder, const std::string &document = {});

protected:
    void done(int result) override;

private:
    void refresh();
    void fillAlbum();
    void renameAlbum(QListWidgetItem *item);
    void showClipArt();
    // The desktop's file dialog for picture files, opening in the disk tab's folder.
    void choosePictures();
    // The file search window for FileKind; the file found, empty when none.
    std::string findFile(int fileKind);
    std::unique_ptr<Ui::TFimmagini> ui_;
    // The pages' titles in the form; Prepare shows the pages the model offers.
    std::map<QWidget *, QString> tabTitles_;
    bool filling_ = false;
};

// Runs the dialog modally for the model; 1 after OK, 2 after Cancel. The results are in the model.
int RunInsertImage(TFimmaginiModel &model, QWidget *parent = nullptr, const TRunModal &runModal = {});

// The dialog in its choose-one mode for the import dialog's picture.
class TDialogPicturePicker : public TPicturePicker {
public:
    TDialogPicturePicker(TVekset &document, QWidget *parent) : document_(document), parent_(parent) {}
    Choice Pick(TVekoggetto *current) override;
    // How the dialog runs (unset: its own exec).
    TRunModal RunModal;

private:
    TVekset &document_;
    QWidget *parent_;
};
