// The album window over its model (AlbumModel.h) and the delete-objects window over its model
// (DeleteObjectsModel.h), which the album opens for its delete buttons. Their forms are AlbumView.ui and
// DeleteObjectsView.ui.
#pragma once

#include "platform/RunModal.h"

#include "writer/dialogs/pictures/AlbumModel.h"
#include "writer/dialogs/pictures/DeleteObjectsModel.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabBar;
class QTabWidget;
class TImage;
class TInsiemeCornici;

class TFalbum : public QDialog {
public:
    explicit TFalbum(TFalbumModel &model, QWidget *parent = nullptr);
    // The model may outlive the window: it lets go of the window's handlers.
    ~TFalbum() override;
    TFalbumModel &Model;

    // The form's name under the program's "forms" key, where its position and the list's width are kept.
    static constexpr const char *FormName = "Falbum";

    QTabBar *TabControl1;
    // The list and the side with the buttons and previews, split where the author left the list's edge.
    QSplitter *Splitter;
    QListWidget *VekListViewImg;
    QLineEdit *Search;
    TImage *Preview;
    // The pages tab's read-only view of the page selected, and its "preview" switch.
    TInsiemeCornici *PagePreview;
    QCheckBox *CBpreview;
    QLabel *StatusLabel;
    QPushButton *BAdd, *BReplace, *BEdit, *BDelete, *BDelUnused, *BClose, *BOk, *BApply;

    void Prepare();

protected:
    void reject() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fill();
    void refresh();
    // A picture's title typed over in the list, kept in the book's code page or refused.
    void retitle(QListWidgetItem *item);
    // The page view shows the model's preview page; Again shows it anew though it is the page shown (its stored
    // text may have changed).
    void showPreviewPage(bool again);
    // The page view lets go of its page before pages are added or deleted.
    void clearPreviewPage();
    void deleteObjects(bool unusedOnly);
    // A caption being edited ends (its text taken when Keep); False when none was: the window may close.
    bool endCaptionEdit(bool keep);
    bool filling_ = false;
    bool ownDelete_ = false;
    bool placed_ = false;
    TVekoggetto *previewed_ = nullptr;
};

// Runs the album modally for the model; 1 after OK, 2 after Close.
int RunAlbum(TFalbumModel &model, QWidget *parent = nullptr, const TRunModal &runModal = {});

class TFCancella : public QDialog {
public:
    explicit TFCancella(TFCancellaModel &model, QWidget *parent = nullptr);
    ~TFCancella() override;
    TFCancellaModel &Model;

    QTabWidget *Tabs;
    QPlainTextEdit *Results;
    QListWidget *Selected;
    QProgressBar *SearchProgress, *DeleteProgress;
    QLabel *Explanation;
    QPushButton *BOk, *BCancel;

    void Prepare();

protected:
    void reject() override;

private:
    void refresh();
};

// Runs the dialog modally over the objects; 1 after a deletion, 2 after Cancel.
int RunDeleteObjects(TVekset &document, const std::vector<TVekoggetto *> &objects, bool unusedOnly,
                     QWidget *parent = nullptr, const TRunModal &runModal = {});
int RunDeleteObjects(TFCancellaModel &model, QWidget *parent = nullptr, const TRunModal &runModal = {});
