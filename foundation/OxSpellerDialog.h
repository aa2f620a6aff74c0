// The spelling dialog without its window: it walks through the texts its host hands over, asks the checker for
// the next error and keeps what the window shows (category, the line with the error, suggestions, which buttons
// are there and enabled, the progress panel) and what each button does. A window (OxSpellerDialogView.h) shows
// this state and calls the actions; without one the dialog runs unseen, as tests drive it.
#pragma once

#include "platform/Services.h"

#include <QObject>
#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TOxSpellChecker;
class TOxSpellerDialog;

// What the dialog asks of its window.
class TOxSpellerDialogView {
public:
    virtual ~TOxSpellerDialogView() = default;
    // Shows the dialog's state again.
    virtual void Refresh() = 0;
    // Puts the window on screen; a modal show returns only when the dialog has closed.
    virtual void Show(bool Modal) = 0;
    // Takes the window away (ending a modal show).
    virtual void Hide() = 0;
};

// Makes the window of a dialog; installed by the program (InstallSpellerDialogView), unset in tests.
struct SpellDialogViews : plat::Service {
    std::function<std::unique_ptr<TOxSpellerDialogView>(TOxSpellerDialog &)> MakeView;
};

enum TSpellButtonId {
    sbChange,
    sbChangeAll,
    sbSkip,
    sbSkipAll,
    sbAdd,
    sbDelete,
    sbClose,
    sbCancelEdit,
    sbStart,
    sbResume,
    sbSkipPage,
    SpellButtonCount
};

struct TSpellButtonState {
    bool Visible = true;
    bool Enabled = true;
    bool operator==(const TSpellButtonState &) const = default;
};
using TSpellButtons = std::array<TSpellButtonState, SpellButtonCount>;

class TOxSpellerDialog : public QObject {
    Q_OBJECT
public:
    // Posted to itself when shown, so that checking starts once the window is on screen.
    static constexpr unsigned StartMessage = 0xAE70;
    static constexpr int ModalResultCancel = 2;

    explicit TOxSpellerDialog(TOxSpellChecker &Checker);
    ~TOxSpellerDialog() override;

    TOxSpellChecker &Checker() const { return checker_; }
    TOxSpellerDialogView *View() const { return view_.get(); }

    // What the window shows (engine text).
    std::string Title;
    std::string InfoMsg;
    std::string Label2;
    // The line of the current text that holds the error, and the error's place in it.
    std::string Line;
    std::size_t ErrorStart = 0;
    std::size_t ErrorLength = 0;
    // The red part as it stands: the flagged word, or what the user typed over it.
    std::string EditedWord;
    bool Editing = false;
    std::vector<std::string> Variants;
    int VariantIndex = -1;
    bool VariantsEnabled = true;
    TSpellButtons Buttons;
    bool ProgressVisible = false;
    int Progress = 0;
    // The error line takes the focus (a view with suggestions).
    bool FocusMisspelling = false;
    // The suggestion list's font character set, after the language.
    int Charset = 0;
    bool Shown = false;
    bool Modal = true;
    int ModalResult = 0;

    // Starts checking the texts of the checker's OnGetPar.
    void StartCheck();
    // Checks on until an error needs the user or the texts are done.
    void CheckLoop();
    void Retitle();

    // The user's actions.
    void Change();
    void ChangeAll();
    void Skip();
    void SkipAll();
    void Add();
    void Delete();
    void CloseClicked();
    void SkipPage();
    void StartClicked();
    void Resume();
    void SelectVariant(int Index);
    void VariantDoubleClicked(int Index);
    void EditWord(const std::string &Text);
    void CancelEdit();
    void ProgressDoubleClicked();
    // The window lost the focus (a modeless dialog only).
    void Deactivated();

    // The window's place under the checker's RegistryPathForWinPos (nothing kept when the path is empty).
    std::optional<QRect> LoadPlacement() const;
    void SavePlacement(const QRect &Rect) const;

protected:
    bool event(QEvent *e) override;

private:
    // Asks the host for the next text and takes it; false (and the dialog finished) when there is none.
    bool nextText();
    void takeText(std::string Text, int StartPos);
    void showErrorView(int Status);
    void showDialog();
    void finish();
    void changed();
    // Runs a user action; an engine failure is reported and ends the check.
    void act(const std::function<void()> &action);

    TOxSpellChecker &checker_;
    std::unique_ptr<TOxSpellerDialogView> view_;
    TSpellButtons savedButtons_;
};
