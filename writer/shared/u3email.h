// The mail settings dialog TFemail: asks once for the outgoing SMTP server and the sender's address that a page's
// form button needs to send mail. Its logic is TEmailModel's (u3emailModel.h).
#pragma once

#include "writer/shared/u3emailModel.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TFemail : public QDialog {
    Q_OBJECT
public:
    explicit TFemail(QWidget *parent = nullptr);

    TEmailModel Model;
    QLabel *LabelSmtp, *LabelEmail, *LabelNote;
    QLineEdit *Esmtp, *Email;
    QPushButton *Button1;
    // F1: the writer's help on this dialog; the reader leaves it unset and F1 does nothing.
    std::function<void()> ShowDialogHelp;

    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Lets a page's form button that sends mail without a sender address ask for the settings first: TFemail, modal.
void InstallMailSettingsDialog(std::function<void()> showDialogHelp = {});
