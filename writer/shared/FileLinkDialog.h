// The file-link dialog: a link to a file the document carries was followed and no rule says what to do with the
// file; the user runs it, saves it or cancels. The decisions live in TFileLinkModel (FileLinkModel.h).
#pragma once

#include "writer/shared/FileLinkModel.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TVekoggetto;

class TFFiles : public QDialog {
    Q_OBJECT
public:
    explicit TFFiles(QWidget *parent = nullptr);

    // The file-link object, set before HandleFileLink; not owned.
    TVekoggetto *LinkObject = nullptr;
    TFileLinkModel Model;

    QLabel *Label1, *LabelFile, *Label2;
    QPushButton *Besegui, *Bsalva, *Bavanzate, *BAnnulla;

    // Applies the extension's rule, or shows the dialog modally.
    void HandleFileLink();

    void BeseguiClick();
    void BsalvaClick();
    void BavanzateClick();
    void BAnnullaClick();
    void done(int result) override;

    // Where the dialog was last placed is kept under this name.
    static constexpr const char *FormName = "FFiles";

protected:
    void showEvent(QShowEvent *event) override;
};
