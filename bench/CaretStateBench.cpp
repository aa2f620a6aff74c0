// Following the caret with the toolbars: 10,000 caret moves by the Right key over a page of 1,000 paragraphs
// (every third one starting with a bold run), each a real key event on the widget that holds the caret and followed
// by what the program does of itself (the writer window's refresh of its format, paragraph and status controls),
// against a QTextEdit holding the same text whose cursorPositionChanged handler reads the cursor's charFormat and
// blockFormat and sets the same kind of controls. Both sides must end each run at the same place and see bold at the
// same number of caret positions. The longest single move is reported as a counter.
#include "RatioReporter.h"

#include "edit/uVekTextEdit.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "write/VeksetEditor.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParagraphs = 1000;
constexpr int kMoves = 10000;
constexpr int kBoldRun = 10;

std::string paragraph(int i)
{
    return "Paragraph " + std::to_string(i) + " of the page with words enough for a line or two of text.";
}

// The caret's place (paragraph, character) after each Right key from the page's start: along each paragraph, then
// to the next one's start.
std::vector<std::pair<int, int>> rightWalk()
{
    std::vector<std::pair<int, int>> walk;
    int p = 0, ch = 0;
    for (int i = 0; i < kMoves; ++i) {
        if (ch < static_cast<int>(paragraph(p).size()))
            ++ch;
        else
            ++p, ch = 0;
        walk.emplace_back(p, ch);
    }
    return walk;
}

bool boldParagraph(int p)
{
    return p % 3 == 0;
}

using Clock = std::chrono::steady_clock;

// The writer window on the page, its bold runs made with the window's own formatting.
struct OurSide {
    std::unique_ptr<TMainForm> form;
    TVekbox *box = nullptr;

    OurSide()
    {
        testing_support::DocumentBuilder b;
        std::string body = paragraph(0);
        for (int i = 1; i < kParagraphs; ++i)
            body += "<Z S0 >" + paragraph(i);
        b.page("Long page", body);
        const std::string path = std::filesystem::temp_directory_path().string() + "/caret-bench.vek";
        TVeksetEditor(b.doc).SaveToFile(path);
        form = CreateMainForm({path});
        form->SettleSteps = 0;
        form->resize(900, 700);
        form->show();
        box = testing_support::CurrentEditBox(*form->EditorHost());
        for (int p = 0; p < kParagraphs; p += 3) {
            testing_support::SelectInBox(*box, p, 0, kBoldRun);
            TVekTextEditor(box->Model()).ChangeStyle({fsBold}, {});
        }
        std::filesystem::remove(path);
    }
};

// The same text in a QTextEdit with a handler that does what a toolbar needs of every caret move.
struct PeerSide {
    QTextEdit edit;
    QAction bold{"Bold"}, italic{"Italic"}, bullets{"Bullets"}, numbers{"Numbers"};
    QAction aligns[4] = {QAction("Left"), QAction("Right"), QAction("Center"), QAction("Justify")};
    QSpinBox size;
    QComboBox font, style;
    QSpinBox left, first, right;

    PeerSide()
    {
        for (QAction *a : {&bold, &italic, &bullets, &numbers})
            a->setCheckable(true);
        for (QAction &a : aligns)
            a.setCheckable(true);
        font.setEditable(true);
        style.setEditable(true);
        for (QSpinBox *s : {&left, &first, &right})
            s->setRange(-1000, 1000);
        QTextCursor c(edit.document());
        QTextCharFormat normal, strong;
        strong.setFontWeight(QFont::Bold);
        for (int p = 0; p < kParagraphs; ++p) {
            if (p > 0)
                c.insertBlock();
            const std::string text = paragraph(p);
            if (boldParagraph(p)) {
                c.insertText(QString::fromStdString(text.substr(0, kBoldRun)), strong);
                c.insertText(QString::fromStdString(text.substr(kBoldRun)), normal);
            } else {
                c.insertText(QString::fromStdString(text), normal);
            }
        }
        QObject::connect(&edit, &QTextEdit::cursorPositionChanged, &edit, [this] { update(); });
        edit.resize(900, 700);
        edit.show();
    }
    void update()
    {
        const QTextCursor c = edit.textCursor();
        const QTextCharFormat chars = c.charFormat();
        const QTextBlockFormat block = c.blockFormat();
        bold.setChecked(chars.fontWeight() >= QFont::Bold);
        italic.setChecked(chars.fontItalic());
        size.setValue(static_cast<int>(chars.fontPointSize()));
        font.setEditText(chars.fontFamilies().toStringList().value(0));
        const Qt::Alignment a = block.alignment();
        aligns[0].setChecked(a & Qt::AlignLeft);
        aligns[1].setChecked(a & Qt::AlignRight);
        aligns[2].setChecked(a & Qt::AlignHCenter);
        aligns[3].setChecked(a & Qt::AlignJustify);
        const QTextList *list = c.currentList();
        bullets.setChecked(list && list->format().style() == QTextListFormat::ListDisc);
        numbers.setChecked(list && list->format().style() == QTextListFormat::ListDecimal);
        left.setValue(static_cast<int>(block.leftMargin()));
        first.setValue(static_cast<int>(block.textIndent()));
        right.setValue(static_cast<int>(block.rightMargin()));
        style.setEditText(QString::number(c.block().userState()));
    }
    void toStart()
    {
        edit.setFocus();
        edit.moveCursor(QTextCursor::Start);
    }
    std::pair<int, int> where() const
    {
        const QTextCursor c = edit.textCursor();
        return {c.blockNumber(), c.positionInBlock()};
    }
};

// Runs the moves, each a Right key on Target; Bold says what the bold control shows afterwards, Where the caret's
// place. Bold is counted only past a paragraph's start, where QTextCursor reports the format after the caret and
// the writer the one before it.
template <class StartFn, class TargetFn, class BoldFn, class WhereFn>
void runMoves(benchmark::State &state, StartFn start, TargetFn target, BoldFn bold, WhereFn where)
{
    const std::vector<std::pair<int, int>> walk = rightWalk();
    int expectedBold = 0;
    for (const auto &[p, ch] : walk)
        expectedBold += boldParagraph(p) && ch >= 1 && ch <= kBoldRun ? 1 : 0;
    double longest = 0;
    for (auto _ : state) {
        start();
        int seen = 0;
        for (int i = 0; i < kMoves; ++i) {
            const auto t0 = Clock::now();
            QTest::keyClick(target(), Qt::Key_Right);
            longest = std::max(longest, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            seen += where().second > 0 && bold() ? 1 : 0;
        }
        if (where() != walk.back()) {
            state.SkipWithError("the caret did not end where the keys lead");
            break;
        }
        if (seen != expectedBold) {
            state.SkipWithError("the bold control disagrees with the text");
            break;
        }
    }
    state.counters["longest_us"] = longest;
    state.counters["moves"] = kMoves;
}

void CaretState_Ours(benchmark::State &state, std::unique_ptr<OurSide> &ours)
{
    if (!ours)
        ours = std::make_unique<OurSide>();
    OurSide &side = *ours;
    TEditingUi &ui = side.form->Editing();
    runMoves(
        state,
        [&] {
            side.box->setFocus();
            testing_support::SelectInBox(*side.box, 0, 0, 0);
        },
        [&] { return static_cast<QWidget *>(side.box); }, [&] { return ui.BoldButton->isChecked(); },
        [&] { return std::pair<int, int>(side.box->Model().Caret.ParaIndex, side.box->Model().Caret.CharIndex); });
}

void CaretState_PeerQTextEdit(benchmark::State &state, std::unique_ptr<PeerSide> &peer)
{
    if (!peer)
        peer = std::make_unique<PeerSide>();
    PeerSide &side = *peer;
    runMoves(
        state, [&] { side.toStart(); }, [&] { return static_cast<QWidget *>(&side.edit); },
        [&] { return side.bold.isChecked(); }, [&] { return side.where(); });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each side is made on first use and dropped before the application goes.
    std::unique_ptr<OurSide> ours;
    std::unique_ptr<PeerSide> peer;
    benchmark::RegisterBenchmark("CaretState_Ours", [&](benchmark::State &state) { CaretState_Ours(state, ours); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("CaretState_PeerQTextEdit",
                                 [&](benchmark::State &state) { CaretState_PeerQTextEdit(state, peer); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    const int result = bench_support::runWithRatios(argc, argv);
    ours.reset();
    peer.reset();
    return result;
}
