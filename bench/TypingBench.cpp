// Typing 1,000 characters one by one into the middle of a page and deleting them again, each keystroke with its
// layout and its undo entry: our box (the writer's editing commands on the widget-free box model) against a
// QTextDocument holding the same text, typed into through a QTextCursor with the block laid out after each
// keystroke (what a view needs to paint it) and its own undo stack on. Pages of 100 kB and 1 MB show whether a
// keystroke costs more on a longer page. The longest single keystroke is reported as a counter.
#include "RatioReporter.h"

#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "platform/Win1252.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekbox.h"
#include "edit/uVekTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both loops of an iteration use this count, 1,000 insertions and then 1,000 deletions; if they
// differed, the paragraph would not come back to its first text.
constexpr int kKeystrokes = 1000;
constexpr int kWidth = 600;
// Taken round and round by the modulo: 44 characters, so 1,000 keystrokes are 22 full rounds and
// 32 characters more. It is plain ASCII, so either side can take a char as it is.
const std::string kTyped = "the quick brown fox jumps over the lazy dog ";

// Paragraphs of about 200 characters of words until the page holds Bytes.
std::vector<std::string> paragraphsOf(std::size_t bytes)
{
    // The accented letters are single Windows-1252 bytes. A hex escape takes in every hex digit
    // that follows, so a word with a letter from a to f right after one would have to be split
    // into two literals.
    static const char *const words[] = {"page",    "text",  "writer", "reader", "links",   "tables",
                                        "picture", "frame", "style",  "margin", "caf\xE9", "na\xEFve"};
    std::vector<std::string> out;
    std::size_t total = 0, n = 0;
    while (total < bytes) {
        std::string p;
        // A paragraph ends at 200 to 207 bytes, as the longest word with its space is 8. The caret
        // position 100 used below is therefore always inside the text. n runs on across
        // paragraphs, so they don't all begin with the same word.
        while (p.size() < 200)
            p += std::string(words[n++ % std::size(words)]) + ' ';
        // The size has to be taken before the move below, which leaves p without a dependable
        // length.
        total += p.size();
        out.push_back(std::move(p));
    }
    return out;
}

// The undo chain of a box without a widget: a frame set of the document, a page, the box.
class UndoFrameSet : public QObject, public TUndoChainMember {
public:
    explicit UndoFrameSet(TVekset &doc) : doc_(doc) {}
    TVekundoIndiciList pages;
    Role UndoRole() const override { return Role::FrameSet; }
    int UndoIndex() override
    {
        // Registers itself the first time it is asked and is found in the list afterwards, so
        // repeated calls don't add it twice.
        const int i = doc_.FrameSets.IndexOf(this);
        return i >= 0 ? i : doc_.FrameSets.Add(this);
    }
    TVekset *UndoDocument() override { return &doc_; }
    TVekundoIndiciList *ChildRegistry() override { return &pages; }

private:
    TVekset &doc_;
};

class UndoPage : public QObject, public TUndoChainMember, public TVekPageModel {
public:
    // The frame set becomes the QObject parent and deletes the page, which is why the page is made
    // with new and never deleted by hand.
    explicit UndoPage(UndoFrameSet &fs) : QObject(&fs), fs_(fs) {}
    TVekundoIndiciList controls;
    Role UndoRole() const override { return Role::PageView; }
    int UndoIndex() override
    {
        const int i = fs_.pages.IndexOf(this);
        return i >= 0 ? i : fs_.pages.Add(this);
    }
    TVekundoIndiciList *ChildRegistry() override { return &controls; }
    QObject *PageObject() override { return this; }
    QPointer<QObject> GuardedPageObject() override { return this; }
    bool IsReadOnly() const override { return false; }
    // Adds without looking first, unlike UndoIndex above, so a caller has to register a control
    // once and keep the index.
    int RegisterControl(QObject *c) override { return controls.Add(c); }

private:
    UndoFrameSet &fs_;
};

class Box : public QObject, public TVekboxModel, public TVekboxHolder, public TUndoChainMember {
public:
    // The page serves twice: as the QObject parent and as the page model given to the box.
    Box(UndoPage &page, TVekset &doc, TextMeasurer &m) : QObject(&page), TVekboxModel(&doc, m, &page), page_(page)
    {
        Holder = this;
    }
    TVekboxModel &BoxModel() override { return *this; }
    Role UndoRole() const override { return Role::Box; }
    int UndoIndex() override
    {
        // A negative RegistryIndex means not yet registered. The index is kept after the first
        // call, so later calls need no search of the page's list.
        if (RegistryIndex < 0)
            RegistryIndex = page_.controls.Add(this);
        return RegistryIndex;
    }

private:
    UndoPage &page_;
};

using Clock = std::chrono::steady_clock;

// Building, loading and the first full layout happen before the loop. An iteration types into the
// middle paragraph, takes the same characters out again and empties the undo list, so the next one
// starts from the same page.
void Typing_Ours(benchmark::State &state)
{
    const std::vector<std::string> paragraphs = paragraphsOf(static_cast<std::size_t>(state.range(0)));
    std::string tagged;
    for (const std::string &p : paragraphs)
        tagged += "<Z S0 >" + p;
    tagged += '\0';
    TVekset doc;
    doc.New();
    QtTextMeasurer measurer;
    UndoFrameSet fs(doc);
    auto *page = new UndoPage(fs);
    // The box is a local whose parent is the page, so it must be declared after fs: it is then
    // destroyed first and leaves the page's children before fs deletes the page. The other way
    // round, the page would delete an object on the stack.
    Box box(*page, doc, measurer);
    plat::MemoryStream text(tagged);
    box.LoadText(0, &text, nullptr, nullptr);
    box.LayoutAll(kWidth);
    // For the 100 kB page there are about 500 paragraphs, so this is near number 250.
    const int middle = static_cast<int>(paragraphs.size() / 2);
    TVekTextAttributes &a = box.TextAttributes();
    double longest = 0;
    std::string typedText;
    for (auto _ : state) {
        TVekTextPos caret;
        caret.ParaIndex = middle;
        caret.CharIndex = 100;
        box.SetSelectionEnds(caret, caret);
        // Cleared so that each iteration begins in the same editing state, whatever the deletions
        // of the one before left set.
        a.TypingRun = a.DeletionRun = false;
        for (int i = 0; i < kKeystrokes; ++i) {
            const auto t0 = Clock::now();
            TVekTextEditor(a).InsertChar(
                static_cast<unsigned char>(kTyped[static_cast<std::size_t>(i) % kTyped.size()]));
            longest = std::max(longest, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        // Copied between the two loops, outside the keystroke clocks, while the typed characters
        // are still in the paragraph.
        typedText = box.Paragraphs[static_cast<std::size_t>(middle)]->Text;
        for (int i = 0; i < kKeystrokes; ++i) {
            const auto t0 = Clock::now();
            // A deletion selects the one character before the caret and removes it. It relies on
            // typing having left the caret behind the last character: the first selection is 1099
            // to 1100, the last 100 to 101, so CharIndex stays above zero.
            TVekTextPos to = box.Caret, from = box.Caret;
            from.CharIndex -= 1;
            box.SetSelectionEnds(from, to);
            TVekTextEditor(a).DeleteSelection();
            longest = std::max(longest, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        // Without this the undo entries of 2,000 keystrokes would pile up with each iteration.
        doc.UndoList().Clear();
    }
    if (box.Paragraphs[static_cast<std::size_t>(middle)]->Text != paragraphs[static_cast<std::size_t>(middle)])
        state.SkipWithError("the page was not put back");
    state.counters["longest keystroke us"] = longest;
    // The length of the middle paragraph after typing, 1,200 to 1,207, not the number of
    // keystrokes.
    state.counters["typed"] = static_cast<double>(typedText.size());
}

void Typing_PeerQTextDocument(benchmark::State &state)
{
    const std::vector<std::string> paragraphs = paragraphsOf(static_cast<std::size_t>(state.range(0)));
    QTextDocument doc;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    doc.setDefaultFont(font);
    doc.setTextWidth(kWidth);
    QTextCursor cursor(&doc);
    // A new QTextDocument already has one empty block, so the first paragraph goes into it. A
    // block inserted there too would shift the numbers, and middle would name another paragraph
    // than on our side.
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i)
            cursor.insertBlock();
        // Each Windows-1252 byte becomes one QChar, so position 100 is the same character on both
        // sides.
        cursor.insertText(plat::toQString(paragraphs[i]));
    }
    // Drops the undo steps of filling the document, so the loop starts with an empty stack.
    doc.clearUndoRedoStacks();
    doc.size(); // the whole document laid out once, as our box is
    const int middle = static_cast<int>(paragraphs.size() / 2);
    double longest = 0;
    QString typedText;
    for (auto _ : state) {
        QTextBlock block = doc.findBlockByNumber(middle);
        QTextCursor c(block);
        // A cursor position counts from the start of the document, hence the block's own position
        // is added.
        c.setPosition(block.position() + 100);
        for (int i = 0; i < kKeystrokes; ++i) {
            const auto t0 = Clock::now();
            c.insertText(QString(QChar(kTyped[static_cast<std::size_t>(i) % kTyped.size()])));
            // Kept inside the clock, so that the layout of the changed block counts as part of the
            // keystroke.
            benchmark::DoNotOptimize(doc.documentLayout()->blockBoundingRect(c.block()));
            longest = std::max(longest, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        typedText = c.block().text();
        for (int i = 0; i < kKeystrokes; ++i) {
            const auto t0 = Clock::now();
            c.deletePreviousChar();
            benchmark::DoNotOptimize(doc.documentLayout()->blockBoundingRect(c.block()));
            longest = std::max(longest, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        doc.clearUndoRedoStacks();
    }
    // The block is looked up again by number, so a block split or merged before it would show up
    // here as well as a wrong text.
    if (doc.findBlockByNumber(middle).text() != plat::toQString(paragraphs[static_cast<std::size_t>(middle)]))
        state.SkipWithError("the page was not put back");
    state.counters["longest keystroke us"] = longest;
    state.counters["typed"] = static_cast<double>(typedText.size());
}

} // namespace

// The argument is the page size in bytes, 102,400 and 1,048,576, read through state.range(0). Both
// benchmarks need the same sizes to be comparable.
BENCHMARK(Typing_Ours)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(Typing_PeerQTextDocument)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench_support::runWithRatios(argc, argv);
}
