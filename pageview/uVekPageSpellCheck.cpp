#include "uVekPageSpellCheck.h"

#include "document/uVekset.h"
#include "foundation/OxSpellThread.h"
#include "foundation/OxSpellers.h"
#include "foundation/uMsgDir.h"
#include "pageview/uVekPageSpelling.h"
#include "pageview/uVekpage.h"
#include "pageview/uVekpar.h"
#include "platform/Win1252.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "edit/uVekTextEdit.h"
#include "write/UndoEditor.h"

#include <QChar>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <memory>

namespace {

// A page's background check as a spelling thread.
class ThreadRun : public TPageSpellRun {
public:
    explicit ThreadRun(std::unique_ptr<TOxSpellThread> thread) : thread_(std::move(thread)) {}
    void Stop() override { thread_->Stop(); }
    bool Ended() const override { return thread_->Ended(); }
    // The thread's wait answers the calls its worker is blocked on, so it returns as soon as the worker is out.
    bool Wait(int) override
    {
        thread_->Wait();
        return true;
    }

private:
    std::unique_ptr<TOxSpellThread> thread_;
};

std::unique_ptr<TPageSpellRun> startThread(TOxSpellChecker &checker, int mode, const TPageSpellCallbacks &page,
                                           std::chrono::milliseconds first, std::chrono::milliseconds between)
{
    TSpellThreadCallbacks callbacks;
    callbacks.OnNextText = [page](TOxSpellThread &, TSpellThreadContext &, std::string &text) {
        text = page.NextText ? page.NextText() : std::string();
    };
    callbacks.OnMisspelling = [page](TOxSpellChecker &, int, TSpellThreadContext &, std::size_t length,
                                     std::size_t offset) {
        if (page.Misspelling)
            page.Misspelling(static_cast<int>(offset), static_cast<int>(length));
    };
    callbacks.OnParagraphChecked = [page](TOxSpellThread &, TSpellThreadContext &) {
        if (page.ParagraphChecked)
            page.ParagraphChecked();
    };
    callbacks.OnDone = [page](TOxSpellThread &, TSpellThreadContext &) {
        if (page.Done)
            page.Done();
    };
    // The page keeps its own snapshot; the thread carries nothing of it.
    auto thread =
        std::make_unique<TOxSpellThread>(checker, mode, std::make_unique<TSpellThreadContext>(), std::move(callbacks));
    thread->SetSleepTimes(first, between);
    thread->Start();
    return std::make_unique<ThreadRun>(std::move(thread));
}

bool isWordChar(char c)
{
    return c == '\'' || QChar::isLetterOrNumber(plat::cp1252ToUnicode(static_cast<unsigned char>(c)));
}

// The start of the word that holds (or ends at) character At of Text.
int wordStart(const std::string &text, int at)
{
    int i = std::clamp(at, 0, static_cast<int>(text.size()));
    while (i > 0 && isWordChar(text[static_cast<std::size_t>(i - 1)]))
        --i;
    return i;
}

TVekbox *widgetOf(TVekboxModel *box)
{
    return box ? qobject_cast<TVekbox *>(box->Holder) : nullptr;
}

// Selects characters Start..End-1 of paragraph Para of Box, shown by its widget when it has one.
void selectRange(TVekboxModel &box, int para, int start, int end)
{
    SelectInBox(box, para, start, end);
    if (TVekbox *widget = widgetOf(&box))
        widget->SetSelection(box.SelStart, box.SelEnd);
}

// The undo caption of a correction that put Replacement in place of Word (Everywhere: the dialog's Change All); an
// empty Replacement deleted a repeated word (with the blank before it).
std::string spellingCaption(const std::string &word, const std::string &replacement, bool everywhere)
{
    if (replacement.empty()) {
        const auto first = word.find_first_not_of(' ');
        return "Delete repeated word: " + (first == std::string::npos ? std::string() : word.substr(first));
    }
    return (everywhere ? "Correct spelling everywhere: " : "Correct spelling: ") + replacement;
}

// The walk of an interactive check: where it stands and where it was asked to start.
struct InteractiveWalk {
    QPointer<TVekpage> Page;
    std::unique_ptr<TVekParWalk> Walk;
    TVekboxModel *StartBox;
    int StartPara, StartChar;
    bool StartPending = true;
    TVekboxModel *Box = nullptr;
    int Para = -1;
    std::function<void()> Ended;
    // What the user's last button changed is one undo step: the entries pushed since Mark, under Caption.
    TVekundoList *Undo = nullptr;
    std::uint64_t Mark = 0;
    std::string Caption;
};

// Ends the step of the user's last button (called when the check stops again, or ends).
void endStep(InteractiveWalk &w)
{
    if (!w.Undo)
        return;
    if (!w.Caption.empty())
        TVekundoListEditor(*w.Undo).JoinSince(w.Mark, w.Caption);
    w.Caption.clear();
    w.Mark = w.Undo->UndoPushes();
}

void nextText(InteractiveWalk &w, std::string &text, int &startPos)
{
    text.clear();
    startPos = 0;
    if (!w.Page || !w.Walk)
        return;
    int from = 0;
    if (w.StartPending) {
        w.StartPending = false;
        if (w.Walk->StartAt(*w.StartBox, w.StartPara))
            from = w.StartChar;
    }
    // An empty text ends the check: empty paragraphs are passed over.
    while (w.Walk->Next()) {
        TVekparag *p = w.Walk->Paragraph();
        if (!p || p->Text.empty()) {
            from = 0;
            continue;
        }
        w.Box = w.Walk->Box();
        w.Para = w.Walk->ParIndex();
        text = p->Text;
        // The dialog blanks the characters up to and including StartPos: the one before the word at the caret.
        startPos = std::max(wordStart(text, from) - 1, 0);
        return;
    }
    w.Box = nullptr;
    w.Para = -1;
}

} // namespace

void InstallPageSpelling(TOxSpellChecker &checker, std::chrono::milliseconds first, std::chrono::milliseconds between)
{
    QPointer<TOxSpellChecker> speller(&checker);
    PageSpellingHook().Start = [speller, first,
                                between](TVekPageModel &, int mode, TParInfoForThread &,
                                         const TPageSpellCallbacks &callbacks) -> std::unique_ptr<TPageSpellRun> {
        if (!speller || !speller->IsOpen())
            return nullptr;
        return startThread(*speller, mode, callbacks, first, between);
    };
    BoxEditing().SpellingPopup = [speller](TVekbox &box, const TVekTextPos &start, const TVekTextPos &end,
                                           QPoint where) {
        if (!speller || !start.Paragraph)
            return;
        const std::string word = start.Paragraph->Text.substr(
            static_cast<std::size_t>(start.CharIndex), static_cast<std::size_t>(end.CharIndex - start.CharIndex));
        auto *menu = new QMenu(&box);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TVekbox> target(&box);
        for (const TSpellMenuItem &item : SpellingMenuItems(*speller, word)) {
            if (item.What == TSpellMenuItem::Separator) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(plat::toQString(item.Caption));
            action->setEnabled(item.Enabled);
            if (item.What == TSpellMenuItem::SpellCheck)
                action->setShortcut(QKeySequence(Qt::Key_F7));
            QObject::connect(action, &QAction::triggered, menu, [target, speller, start, end, item] {
                if (target && speller)
                    SpellingMenuChosen(*target, start, end, item, *speller);
            });
        }
        menu->popup(where);
    };
}

void PrepareSpellCheck(TVekpage &page, TOxSpellChecker &checker, TVekboxModel &box, int paraIndex, int charIndex,
                       std::function<void()> ended)
{
    auto w = std::make_shared<InteractiveWalk>();
    w->Page = &page;
    TVekbox *root = page.Box();
    w->Walk = std::make_unique<TVekParWalk>(root ? root->Model() : box, &page, TVekParWalk::AllParagraphs);
    w->StartBox = &box;
    w->StartPara = paraIndex;
    w->StartChar = charIndex;
    w->Ended = std::move(ended);
    if (TVekset *document = page.Document()) {
        w->Undo = &document->UndoList();
        w->Mark = w->Undo->UndoPushes();
    }

    checker.OnGetPar = [w](TOxSpellChecker &, std::string &text, int &startPos) { nextText(*w, text, startPos); };
    checker.OnMisspelling = [w](TOxSpellChecker &sender, int, std::size_t bufPos, std::size_t len) {
        endStep(*w);
        sender.KeepClear.reset();
        if (!w->Page || !w->Box)
            return;
        selectRange(*w->Box, w->Para, static_cast<int>(bufPos), static_cast<int>(bufPos + len));
        if (TVekbox *widget = widgetOf(w->Box)) {
            widget->FocusWithCaret();
            const TVekTextPos at = w->Box->SelStart, to = w->Box->SelEnd;
            widget->ScrollRectIntoView(widget, at.X, at.Y, 1, std::max(at.Height, 1));
            // The word as the screen shows it once scrolled there, its whole line when it wraps.
            const int right = to.Y == at.Y && to.X > at.X ? to.X : widget->width();
            const QRect word(widget->mapToGlobal(QPoint(at.X, at.Y)), QSize(right - at.X, std::max(at.Height, 1)));
            sender.KeepClear = word;
        }
    };
    checker.OnChangeText = [w](TOxSpellChecker &, std::size_t bufPos, std::size_t len, const std::string &newWord,
                               int eventType) {
        if (!w->Page || !w->Box)
            return;
        selectRange(*w->Box, w->Para, static_cast<int>(bufPos), static_cast<int>(bufPos + len));
        if (w->Caption.empty())
            w->Caption = spellingCaption(TVekTextEditor(*w->Box).GetSelText(), newWord, eventType == 1);
        // A correction never joins an earlier run of typing or deleting: it is a step of its own.
        w->Box->TextAttributes().TypingRun = w->Box->TextAttributes().DeletionRun = false;
        if (newWord.empty())
            TVekTextEditor(*w->Box).DeleteSelection();
        else
            TVekTextEditor(*w->Box).ReplaceSelection(newWord);
    };
    checker.OnEnd = [w](TOxSpellChecker &sender) {
        sender.KeepClear.reset();
        endStep(*w);
        if (TVekbox *widget = widgetOf(w->Box))
            widget->ClearSelection();
        // The walk goes; a later text asked for finds none.
        w->Walk.reset();
        w->Box = nullptr;
        if (std::function<void()> done = std::move(w->Ended))
            done();
    };
    checker.OnOpen = nullptr;
    checker.OnClose = nullptr;
    checker.OnResume = nullptr;
}

void CheckSpellingFrom(TVekpage &page, TVekbox &box, const TVekTextPos &at, TOxSpellChecker &checker)
{
    if (!checker.IsOpen())
        return;
    TVekFrameSetLink *fs = page.GetFrameSet();
    const bool autoSpell = fs && fs->AutoSpellCheck();
    if (fs)
        fs->SetAutoSpellCheck(false);
    page.StopSpellCheckAndWait();
    const bool modal = checker.ModalDialog;
    QPointer<TVekpage> host(&page);
    PrepareSpellCheck(page, checker, box.Model(), at.ParaIndex, at.CharIndex, [host, autoSpell, &checker, modal] {
        checker.ModalDialog = modal;
        if (!host)
            return;
        if (TVekFrameSetLink *link = host->GetFrameSet())
            link->SetAutoSpellCheck(autoSpell);
        host->RecheckSpelling();
    });
    checker.CheckAllPages = false;
    checker.ModalDialog = true;
    checker.CheckSpelling();
}

std::vector<TSpellMenuItem> SpellingMenuItems(TOxSpellChecker &checker, const std::string &word)
{
    std::vector<TSpellMenuItem> items;
    std::vector<std::string> suggestions;
    try {
        checker.GetSuggestions(word, suggestions);
    } catch (const ESpellError &) {
        suggestions.clear(); // an engine that fails offers nothing
    }
    for (const std::string &s : suggestions)
        items.push_back({TSpellMenuItem::Suggestion, s});
    if (suggestions.empty())
        items.push_back({TSpellMenuItem::NoSuggestions, "(no suggestions)", false});
    items.push_back({TSpellMenuItem::Separator, "-"});
    items.push_back({TSpellMenuItem::IgnoreAll, "&Ignore all"});
    items.push_back({TSpellMenuItem::Add, "&Add"});
    items.push_back({TSpellMenuItem::Separator, "-"});
    items.push_back({TSpellMenuItem::SpellCheck, "&Spell check"});
    return items;
}

void SpellingMenuChosen(TVekbox &box, const TVekTextPos &start, const TVekTextPos &end, const TSpellMenuItem &item,
                        TOxSpellChecker &checker)
{
    TVekboxModel &m = box.Model();
    if (start.ParaIndex < 0 || start.ParaIndex >= static_cast<int>(m.Paragraphs.size()))
        return;
    TVekparag &p = *m.Paragraphs[static_cast<std::size_t>(start.ParaIndex)];
    const int to = std::min(end.CharIndex, p.Length());
    if (start.CharIndex < 0 || start.CharIndex >= to)
        return;
    const std::string word =
        p.Text.substr(static_cast<std::size_t>(start.CharIndex), static_cast<std::size_t>(to - start.CharIndex));
    try {
        switch (item.What) {
        case TSpellMenuItem::Suggestion: {
            if (box.IsReadOnly())
                return;
            TVekundoList *undo = m.Document() ? &m.Document()->UndoList() : nullptr;
            const std::uint64_t mark = undo ? undo->UndoPushes() : 0;
            selectRange(m, start.ParaIndex, start.CharIndex, to);
            TVekTextEditor(m).ReplaceSelection(item.Caption);
            if (undo)
                TVekundoListEditor(*undo).JoinSince(mark, spellingCaption(word, item.Caption, false));
            // The marks no longer fit the text: the paragraph is checked again. The replacement may have put
            // another paragraph object in P's place, so the one there now is taken.
            if (start.ParaIndex < static_cast<int>(m.Paragraphs.size()))
                m.Paragraphs[static_cast<std::size_t>(start.ParaIndex)]->SpellMarks.clear();
            break;
        }
        case TSpellMenuItem::IgnoreAll: checker.IgnoreAlways(word); break;
        case TSpellMenuItem::Add: checker.AddWord(word); break;
        case TSpellMenuItem::SpellCheck:
            if (auto *page = dynamic_cast<TVekpage *>(box.Page())) {
                CheckSpellingFrom(*page, box, start, checker);
                return;
            }
            break;
        default: return;
        }
    } catch (const ESpellError &e) {
        ShowErrorBox(e.what());
    }
    if (TVekPageModel *page = box.Page())
        page->ScheduleSpellCheck(TParInfoForThread::Everything);
    box.FocusWithCaret();
}
