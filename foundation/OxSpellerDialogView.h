// The spelling dialog's window: a thin Qt form over TOxSpellerDialog that shows its state and hands the user's
// clicks and typing back to it. InstallSpellerDialogView() makes every checker's dialog come with this window.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/OxSpellerDialog.h"

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;

class TOxSpellerDialogForm : public QDialog, public TOxSpellerDialogView {
    Q_OBJECT
public:
    explicit TOxSpellerDialogForm(TOxSpellerDialog &Model, QWidget *parent = nullptr);

    void Refresh() override;
    void Show(bool Modal) override;
    void Hide() override;

    QLabel *InfoMsg;
    QTextEdit *Misspelling;
    QLabel *Label2;
    QListWidget *Variants;
    std::array<QPushButton *, SpellButtonCount> Buttons{};
    QFrame *Panel1;
    QProgressBar *ProgressBar1;

    // The button captions, in TSpellButtonId order.
    static const std::array<const char *, SpellButtonCount> Captions;

public slots:
    void reject() override;

protected:
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void renderMisspelling();
    void misspellingEdited(int position, int removed, int added);
    // Moves the window off the word the host shows, where it covers it.
    void keepClear();

    TOxSpellerDialog &model_;
    bool updating_ = false;
    // The editable (red) part of the error line, in characters of the shown text.
    int editStart_ = 0;
    int editEnd_ = 0;
};

void InstallSpellerDialogView();
