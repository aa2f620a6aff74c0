/*
 * Asks what to do with a file link: the buttons pass the choice to Model, which does the work, and
 * then close the dialog. LinkObject has to be set first, as it is copied into Model before use.
 * HandleFileLink shows the dialog only when the model leaves the choice to the user.
 */
#include "FileLinkDialog.h"

#include "foundation/uFormPlace.h"
#include "platform/Win1252.h"
#include "writer/shared/MainWindowServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFFiles::TFFiles(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Link to file");
    Label1 = new QLabel("The link you have followed points to file:", this);
    LabelFile = new QLabel(this);
    LabelFile->setObjectName("LabelFile");
    Label2 = new QLabel("Choose action:", this);
    Besegui = new QPushButton("&Execute", this);
    Bsalva = new QPushButton("&Save...", this);
    Bavanzate = new QPushButton("A&dvanced...", this);
    BAnnulla = new QPushButton("&Cancel", this);
    // A bare Enter saves the file and does not open it.
    Bsalva->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(LabelFile);
    layout->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Besegui, Bsalva, Bavanzate, BAnnulla})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(Besegui, &QPushButton::clicked, this, &TFFiles::BeseguiClick);
    connect(Bsalva, &QPushButton::clicked, this, &TFFiles::BsalvaClick);
    connect(Bavanzate, &QPushButton::clicked, this, &TFFiles::BavanzateClick);
    connect(BAnnulla, &QPushButton::clicked, this, &TFFiles::BAnnullaClick);
}

void TFFiles::HandleFileLink()
{
    Model.LinkObject = LinkObject;
    if (Model.HandleFileLink() == TFileLinkModel::Outcome::ShowDialog)
        exec();
}

void TFFiles::showEvent(QShowEvent *event)
{
    // Copied again here so that the label is right even if the dialog is shown without going
    // through HandleFileLink.
    Model.LinkObject = LinkObject;
    Bavanzate->setVisible(TFileLinkModel::AdvancedVisible());
    LabelFile->setText(QString::fromStdString(plat::cp1252ToUtf8(Model.LabelFile())));
    // Only the position is restored; the size stays with the layout, which has to fit the file
    // name.
    if (const auto place = ReadFormPlace(FormName))
        move(place->topLeft());
    QDialog::showEvent(event);
}

// Buttons, Escape and the close button all end here, so the place is stored however the dialog is
// left.
void TFFiles::done(int result)
{
    WriteFormPlace(FormName, geometry());
    QDialog::done(result);
}

void TFFiles::BeseguiClick()
{
    Model.Execute();
    // Closes even when the user declined the question or the file could not be written.
    done(QDialog::Accepted);
}

void TFFiles::BsalvaClick()
{
    Model.Save();
    // The dialog has done its work whether the file was saved or not.
    done(QDialog::Accepted);
}

void TFFiles::BavanzateClick()
{
    // The dialog stays open behind this, so the user still has to choose an action or cancel.
    if (TMainFormServices *main = MainForm(); main && TFileLinkModel::AdvancedVisible())
        main->ShowProgramOptions(ProgramOptionsPage::Extensions);
}

void TFFiles::BAnnullaClick()
{
    done(QDialog::Rejected);
}
