// The page wizard's windows: `TWizardFrm`, the wizard itself, a thin view over TWizardModel that shows its state
// and forwards every click and edit to it; `TInfoFrm`, its second window, showing the code view's HTML or asking
// for the login: again after a refused one, or for the password the keyring cannot give, saying why.
#pragma once

#include "platform/CommandTable.h"
#include "tessel/WizardModel.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tessel {

class TGlobe;

class TInfoFrm : public QDialog {
public:
    // Tag 1: the code view with Code in its memo; Tag 0: the login retry after a refused log-in.
    TInfoFrm(QWidget *parent, int tag, const std::string &code = {});
    // The login window for Question: the retry after a refused log-in, or the password the keyring could not give.
    TInfoFrm(QWidget *parent, const TLoginQuestion &question);
    QPlainTextEdit *Memo() const { return memo_; }
    // What the login window says of the keyring (empty for the retry).
    QLabel *KeyringNote() const { return keyringNote_; }
    QLineEdit *UserName() const { return user_; }
    QLineEdit *Password() const { return password_; }
    std::optional<TLogin> Login() const;

private:
    void showCode(const std::string &code);
    void askLogin(const TLoginQuestion &question);

    QPlainTextEdit *memo_ = nullptr;
    QLabel *keyringNote_ = nullptr;
    QLineEdit *user_ = nullptr;
    QLineEdit *password_ = nullptr;
    // The log-in as typed, in the profile's code page.
    TLogin login_;
};

class TWizardFrm : public QWidget {
public:
    explicit TWizardFrm(QWidget *parent = nullptr);
    ~TWizardFrm() override;

    TWizardModel &Model() { return model_; }
    // Shows the model's state in every control.
    void Refresh();

    // The controls tests click.
    QPushButton *BackButton() const { return back_; }
    QPushButton *NextButton() const { return next_; }
    QPushButton *UploadButton() const { return upload_; }
    QPushButton *TerminateButton() const { return terminate_; }
    QRadioButton *KindButton(int tag) const { return kinds_[static_cast<std::size_t>(tag)]; }
    QComboBox *ServerBox() const { return server_; }
    QCheckBox *DaraDadBox() const { return daraDad_; }
    QLineEdit *PageNameEdit() const { return pageName_; }
    // The commands of the table (tessel/TesselCommands.cpp) by id, each run by its button; the button of a row.
    const plat::CommandHandlers &Commands() const { return commands_; }
    QPushButton *CommandButton(const std::string &id) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Registers each command's handler and status, and has its button run it.
    void joinCommands();
    // The upload with the wait cursor up while it runs.
    void uploadWaiting();

    TWizardModel model_;
    bool shown_ = false;
    QLabel *captionLine_ = nullptr;
    QStackedWidget *panels_ = nullptr;
    std::array<QRadioButton *, 4> kinds_{};
    QLineEdit *title_ = nullptr, *header_ = nullptr, *caption_ = nullptr;
    QWidget *headerRow_ = nullptr, *captionRow_ = nullptr;
    QLabel *sample_ = nullptr;
    QLineEdit *ownName_ = nullptr;
    std::array<QLineEdit *, 7> buddyNames_{}, buddyAddresses_{};
    QComboBox *server_ = nullptr;
    QLineEdit *folder_ = nullptr, *pageName_ = nullptr;
    QCheckBox *addButton_ = nullptr, *daraDad_ = nullptr;
    QLabel *progress_ = nullptr;
    TGlobe *globe_ = nullptr;
    QPushButton *terminate_ = nullptr, *back_ = nullptr, *next_ = nullptr, *cancel_ = nullptr, *upload_ = nullptr;
    plat::CommandHandlers commands_;
    std::map<std::string, QPushButton *> buttons_;
};

} // namespace tessel
