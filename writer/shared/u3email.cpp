/*
 * Shows the two mail settings for editing and saves them through the model. Each showing loads the
 * model from the options and then the fields from the model; the button goes the opposite way and
 * closes the dialog as accepted. InstallMailSettingsDialog makes this dialog the way the mail
 * settings are asked for.
 */
#include "u3email.h"

#include "objects/uMyyForms.h"
#include "platform/Win1252.h"
#include "writer/shared/DialogHelpKey.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFemail::TFemail(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Email configuration");
    resize(400, 250);
    LabelSmtp = new QLabel("Name of your outgoing mail (SMTP) server, for example mail.example.com:", this);
    LabelSmtp->setWordWrap(true);
    Esmtp = new QLineEdit(this);
    LabelEmail = new QLabel("Your e-mail address, the sender of the mails, for example jane@example.com:", this);
    LabelEmail->setWordWrap(true);
    Email = new QLineEdit(this);
    LabelNote = new QLabel("This is a one-time setup you should do for sending emails. You can change this later in "
                           "\"Tools >Email options\" or \"? >Email options\".",
                           this);
    LabelNote->setWordWrap(true);
    Button1 = new QPushButton("&Ok", this);
    Button1->setDefault(true);
    LabelSmtp->setBuddy(Esmtp);
    LabelEmail->setBuddy(Email);

    auto *all = new QVBoxLayout(this);
    all->addWidget(LabelSmtp);
    all->addWidget(Esmtp);
    all->addWidget(LabelEmail);
    all->addWidget(Email);
    all->addWidget(LabelNote);
    all->addStretch(1);
    all->addWidget(Button1, 0, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &TFemail::Button1Click);
}

void TFemail::showEvent(QShowEvent *event)
{
    // The model must load first, as the fields are filled from it.
    Model.FormShow();
    Email->setText(plat::toQString(Model.Email));
    Esmtp->setText(plat::toQString(Model.Esmtp));
    QDialog::showEvent(event);
}

void TFemail::Button1Click()
{
    Model.Email = plat::fromQString(Email->text(), '?');
    Model.Esmtp = plat::fromQString(Esmtp->text(), '?');
    Model.Button1Click();
    accept();
}

void TFemail::keyPressEvent(QKeyEvent *event)
{
    // A key the helper did not take goes on to QDialog, which closes on Escape without storing
    // anything.
    if (!HandleDialogHelpKey(event, ShowDialogHelp))
        QDialog::keyPressEvent(event);
}

void InstallMailSettingsDialog(std::function<void()> showDialogHelp)
{
    // The closure owns the help callback because it outlives this call. Each request builds a new
    // dialog and blocks until it closes; the result of exec is dropped, so cancelling is not
    // reported.
    MailSettings().Ask = [help = std::move(showDialogHelp)] {
        TFemail dialog;
        dialog.ShowDialogHelp = help;
        dialog.exec();
    };
}
