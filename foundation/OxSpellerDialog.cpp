#include "foundation/OxSpellerDialog.h"
#include "platform/HookSlots.h"

#include "foundation/Langs.h"
#include "foundation/OxSpellers.h"
#include "foundation/uMsgDir.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <iterator>

namespace {

// The flagged spaces without the blanks before their last two characters: one blank stays before the next word.
std::string withoutExtraSpaces(const std::string &flagged)
{
    if (flagged.size() < 2)
        return flagged;
    std::string head = flagged.substr(0, flagged.size() - 2);
    head.erase(std::remove(head.begin(), head.end(), ' '), head.end());
    return head + flagged.substr(flagged.size() - 2);
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

TOxSpellerDialog::TOxSpellerDialog(TOxSpellChecker &Checker) : checker_(Checker)
{
    Retitle();
    if (const auto &make = plat::services().Get<SpellDialogViews>().MakeView)
        view_ = make(*this);
    else
        plat::ReportEmptyHook("SpellDialogViews::MakeView");
}

TOxSpellerDialog::~TOxSpellerDialog() = default;

void TOxSpellerDialog::Retitle()
{
    Title = checker_.DialogCaption();
    Charset = LanguageCharset(checker_.Language());
    changed();
}

void TOxSpellerDialog::changed()
{
    if (view_)
        view_->Refresh();
}

void TOxSpellerDialog::showDialog()
{
    Modal = checker_.ModalDialog;
    if (Shown) {
        changed();
        return;
    }
    Shown = true;
    ModalResult = 0;
    if (view_)
        view_->Show(Modal);
}

void TOxSpellerDialog::takeText(std::string Text, int StartPos)
{
    if (StartPos > 0)
        std::fill_n(Text.begin(), std::min(Text.size(), static_cast<std::size_t>(StartPos) + 1), ' ');
    checker_.SetCheckText(std::move(Text));
    if (StartPos <= 0)
        checker_.ContinueCheck();
}

bool TOxSpellerDialog::nextText()
{
    std::string text;
    int start = 0;
    if (checker_.OnGetPar)
        checker_.OnGetPar(checker_, text, start);
    if (text.empty()) {
        finish();
        return false;
    }
    takeText(std::move(text), start);
    return true;
}

void TOxSpellerDialog::StartCheck()
{
    if (!nextText())
        return;
    Line.clear();
    Variants.clear();
    VariantIndex = -1;
    InfoMsg.clear();
    Editing = false;
    Progress = 0;
    for (auto &b : Buttons)
        b = {true, false};
    Buttons[sbClose] = {true, true};
    Buttons[sbCancelEdit] = {false, false};
    Buttons[sbResume] = {false, false};
    Buttons[sbDelete] = {false, false};
    Buttons[sbSkipPage] = {checker_.CheckAllPages, checker_.CheckAllPages};
    if (checker_.WaitUserStartToBegin) {
        ProgressVisible = false;
        Buttons[sbStart] = {true, true};
        showDialog();
    } else if (checker_.ShowProgressWin) {
        ProgressVisible = true;
        Buttons[sbStart] = {false, false};
        plat::postMessage(QPointer<QObject>(this), StartMessage);
        showDialog();
    } else {
        Buttons[sbStart] = {false, false};
        act([this] { CheckLoop(); });
    }
}

bool TOxSpellerDialog::event(QEvent *e)
{
    if (plat::asMessage(e, StartMessage)) {
        act([this] { CheckLoop(); });
        return true;
    }
    return QObject::event(e);
}

void TOxSpellerDialog::CheckLoop()
{
    for (;;) {
        Progress = Progress >= 100 ? 0 : Progress + 1;
        const int status = checker_.CheckNext();
        if (status != SpellNoErrors && status != SpellReturningChangeAlways && checker_.OnMisspelling)
            checker_.OnMisspelling(checker_, status, checker_.ErrorPos(), checker_.ErrorLength());
        if (status == SpellNoErrors) {
            if (!nextText())
                return;
            changed();
            continue;
        }
        if (status == SpellReturningChangeAlways) {
            checker_.ReplaceAutomatically(checker_.Replacement());
            continue;
        }
        showErrorView(status);
        return;
    }
}

void TOxSpellerDialog::showErrorView(int Status)
{
    const std::string &text = checker_.CheckText();
    const std::size_t pos = std::min(checker_.ErrorPos(), text.size());
    std::size_t from = pos;
    while (from > 0 && !isLineEnd(text[from - 1]))
        --from;
    std::size_t to = pos + checker_.ErrorLength();
    while (to < text.size() && !isLineEnd(text[to]))
        ++to;
    Line = text.substr(from, to - from);
    ErrorStart = pos - from;
    ErrorLength = std::min(checker_.ErrorLength(), Line.size() - ErrorStart);
    EditedWord = checker_.FlaggedWord();
    Editing = false;

    // What each status shows and where its suggestions come from.
    enum Source { None, Engine, EngineAfterReplacement, Capital, OneBlank };
    struct View {
        int status;
        const char *info;
        Source source;
    };
    static constexpr View Views[] = {
        {SpellUnknownInputWord, "Unknown word:", Engine},
        {SpellReturningChangeOnce, "Unknown word:", EngineAfterReplacement},
        {SpellInvalidHyphenation, "Bad hypen:", Engine},
        {SpellErrorCapitalization, "Caps error:", Engine},
        {SpellWordConsideredAbbreviation, "Short form:", None},
        {SpellNoSentenceStartCap, "No sentence cap:", Capital},
        {SpellRepeatWord, "Repeated word:", None},
        {SpellExtraSpaces, "Extra spaces:", OneBlank},
        {SpellMissingSpace, "Missing space:", None},
        {SpellInitialNumeral, "Initial numeral:", None},
    };
    const auto view =
        std::find_if(std::begin(Views), std::end(Views), [&](const View &v) { return v.status == Status; });
    if (view == std::end(Views)) {
        // Statuses we do not act on stop the check where it is; the window stays (or comes) up so that it can
        // be closed.
        showDialog();
        return;
    }
    InfoMsg = view->info;
    Variants.clear();
    switch (view->source) {
    case Engine: checker_.GetSuggestions(EditedWord, Variants); break;
    case EngineAfterReplacement:
        checker_.GetSuggestions(EditedWord, Variants);
        std::erase(Variants, checker_.Replacement());
        Variants.insert(Variants.begin(), checker_.Replacement());
        break;
    case Capital: {
        std::string capital = EditedWord;
        if (!capital.empty())
            capital[0] = static_cast<char>(plat::upperChar(static_cast<unsigned char>(capital[0])));
        Variants.push_back(capital);
        break;
    }
    case OneBlank: Variants.push_back(withoutExtraSpaces(EditedWord)); break;
    case None: break;
    }

    const bool suggestions = !Variants.empty();
    VariantIndex = suggestions ? 0 : -1;
    VariantsEnabled = suggestions;
    Label2 = suggestions ? "Replace word in red, or choose a suggestion:" : "Replace word in red.";
    const bool unknownWord = Status == SpellUnknownInputWord;
    Buttons[sbChange] = {true, suggestions};
    Buttons[sbChangeAll] = {true, unknownWord && suggestions};
    Buttons[sbSkip] = {true, true};
    Buttons[sbSkipAll] = {true, unknownWord};
    Buttons[sbAdd] = {true, unknownWord};
    Buttons[sbDelete] = {false, false};
    Buttons[sbClose] = {true, true};
    Buttons[sbCancelEdit] = {false, false};
    Buttons[sbStart] = {false, false};
    Buttons[sbResume] = {false, false};
    Buttons[sbSkipPage] = {checker_.CheckAllPages, checker_.CheckAllPages};
    if (Status == SpellRepeatWord) {
        Buttons[sbChange] = {false, false};
        Buttons[sbDelete] = {true, true};
    }
    ProgressVisible = false;
    FocusMisspelling = suggestions;
    showDialog();
}

void TOxSpellerDialog::finish()
{
    if (checker_.OnEnd)
        checker_.OnEnd(checker_);
    ModalResult = ModalResultCancel;
    const bool wasShown = Shown;
    Shown = false;
    if (wasShown && view_)
        view_->Hide();
}

void TOxSpellerDialog::act(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ESpellError &e) {
        ShowErrorBox(e.what());
        finish();
    }
}

void TOxSpellerDialog::Change()
{
    act([this] {
        if (Editing)
            checker_.ReplaceWord(EditedWord);
        else if (VariantIndex >= 0 && VariantIndex < static_cast<int>(Variants.size())) {
            if (checker_.Status() == SpellUnknownInputWord)
                checker_.ChangeOnce(Variants[VariantIndex]);
            else
                checker_.ReplaceWord(Variants[VariantIndex]);
        } else
            return;
        CheckLoop();
    });
}

void TOxSpellerDialog::ChangeAll()
{
    act([this] {
        if (Editing)
            checker_.ChangeAlways(EditedWord);
        else if (VariantIndex >= 0 && VariantIndex < static_cast<int>(Variants.size()))
            checker_.ChangeAlways(Variants[VariantIndex]);
        else
            return;
        CheckLoop();
    });
}

void TOxSpellerDialog::Skip()
{
    act([this] {
        checker_.SkipWord();
        CheckLoop();
    });
}

void TOxSpellerDialog::SkipAll()
{
    act([this] {
        checker_.SkipAlways();
        CheckLoop();
    });
}

void TOxSpellerDialog::Add()
{
    act([this] {
        checker_.AddAndRecheck();
        CheckLoop();
    });
}

void TOxSpellerDialog::Delete()
{
    act([this] {
        checker_.DeleteWord();
        CheckLoop();
    });
}

void TOxSpellerDialog::CloseClicked()
{
    checker_.Aborted = true;
    finish();
}

void TOxSpellerDialog::SkipPage()
{
    checker_.Aborted = false;
    finish();
}

void TOxSpellerDialog::StartClicked()
{
    Buttons[sbStart] = {false, false};
    ProgressVisible = checker_.ShowProgressWin;
    act([this] { CheckLoop(); });
}

void TOxSpellerDialog::Resume()
{
    if (Modal)
        return;
    if (checker_.OnResume)
        checker_.OnResume(checker_);
    act([this] { CheckLoop(); });
}

void TOxSpellerDialog::SelectVariant(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(Variants.size()))
        return;
    VariantIndex = Index;
    if (Editing)
        EditedWord = Variants[Index];
    else
        Buttons[sbChange].Enabled = Buttons[sbChange].Visible;
    changed();
}

void TOxSpellerDialog::VariantDoubleClicked(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(Variants.size()))
        return;
    VariantIndex = Index;
    Change();
}

void TOxSpellerDialog::EditWord(const std::string &Text)
{
    if (!Editing) {
        Editing = true;
        savedButtons_ = Buttons;
        Buttons[sbCancelEdit] = {true, true};
        Buttons[sbChange] = {true, true};
        Buttons[sbChangeAll].Enabled = false;
        Buttons[sbSkipAll].Enabled = false;
        Buttons[sbAdd].Enabled = false;
        Buttons[sbDelete].Visible = false;
    }
    EditedWord = Text;
    changed();
}

void TOxSpellerDialog::CancelEdit()
{
    if (!Editing)
        return;
    Editing = false;
    EditedWord = checker_.FlaggedWord();
    Buttons = savedButtons_;
    Buttons[sbCancelEdit] = {false, false};
    changed();
}

void TOxSpellerDialog::ProgressDoubleClicked()
{
    if (Shown && Modal)
        finish();
}

void TOxSpellerDialog::Deactivated()
{
    if (!Shown || Modal)
        return;
    Buttons[sbResume] = {true, true};
    for (TSpellButtonId id : {sbChange, sbChangeAll, sbSkip, sbSkipAll, sbAdd, sbDelete})
        Buttons[id].Enabled = false;
    Variants.clear();
    VariantIndex = -1;
    Line.clear();
    EditedWord.clear();
    ErrorStart = ErrorLength = 0;
    Editing = false;
    Buttons[sbCancelEdit] = {false, false};
    changed();
}

std::optional<QRect> TOxSpellerDialog::LoadPlacement() const
{
    if (checker_.RegistryPathForWinPos.empty())
        return std::nullopt;
    plat::Registry reg(plat::RegRoot::CurrentUser);
    const std::string &key = checker_.RegistryPathForWinPos;
    int v[4];
    const char *names[4] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        const auto value = reg.readValue(key, names[i]);
        if (!value || value->type != plat::RegType::DWord)
            return std::nullopt;
        v[i] = static_cast<std::int32_t>(value->dword);
    }
    if (v[2] <= 0 || v[3] <= 0)
        return std::nullopt;
    return QRect(v[0], v[1], v[2], v[3]);
}

void TOxSpellerDialog::SavePlacement(const QRect &Rect) const
{
    if (checker_.RegistryPathForWinPos.empty())
        return;
    plat::Registry reg(plat::RegRoot::CurrentUser);
    const std::string &key = checker_.RegistryPathForWinPos;
    reg.writeDword(key, "Left", static_cast<std::uint32_t>(Rect.x()));
    reg.writeDword(key, "Top", static_cast<std::uint32_t>(Rect.y()));
    reg.writeDword(key, "Width", static_cast<std::uint32_t>(Rect.width()));
    reg.writeDword(key, "Height", static_cast<std::uint32_t>(Rect.height()));
}
