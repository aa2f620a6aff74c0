// 100,000 events-list lines raised by the application object to extender's event sink, which sorts them into its
// three lists, against a direct Qt signal carrying the same lines to the same sorting. One run each; both sides
// must end with equal lists.
#include "FakeAutomationHost.h"
#include "RatioReporter.h"
#include "addin/extender/EventBrowser.h"
#include "camera/automation/IKelpyAppImpl.h"
#include "camera/automation/MenuTree.h"

#include <QObject>

#include <benchmark/benchmark.h>

namespace {

// Builds one batch of lines and sorts it directly into reference lists before timing starts. Each
// benchmark then sends the same batch through its own delivery path into fresh lists and compares
// them with the reference, reporting an error on a mismatch. Setup of the receiver and the
// comparison fall inside the timed loop on both sides, so they weigh on both times.
constexpr int kLines = 100000;

QStringList Lines()
{
    static const char *kinds[] = {"Timer Info:tick ",         "Upload Info:sent ", "Camera Info:frame ",
                                  "Upload Error:not online ", "Security:armed ",   "Camera Error:gone "};
    QStringList lines;
    for (int i = 0; i < kLines; ++i)
        lines << QString::fromLatin1(kinds[i % 6]) + QString::number(i);
    return lines;
}

// Q_OBJECT in a source file needs the .moc include at the end of this file, or the signal has no
// definition.
class TLineSource : public QObject {
    Q_OBJECT
signals:
    void Line(const QString &line);
};

ext::TMessageLists Expected(const QStringList &lines)
{
    ext::TMessageLists lists;
    for (const auto &l : lines)
        lists.Add(l);
    return lists;
}

bool Equal(const ext::TMessageLists &a, const ext::TMessageLists &b)
{
    // Order counts as well as content, and so does the selected tab.
    for (auto list : {ext::lbInfo, ext::lbUploadInfo, ext::lbErrors})
        if (a.Lines(list) != b.Lines(list))
            return false;
    return a.Tab() == b.Tab();
}

void AddInEvents_OursSink(benchmark::State &state)
{
    const QStringList lines = Lines();
    const ext::TMessageLists expected = Expected(lines);
    cam_test::TFakeHost host; // only the application object's events are used
    cam::TAddInList addIns;
    com::ComPtr<cam::TZintraApp> app(new cam::TZintraApp(host, addIns));
    for (auto _ : state) {
        // Declared before the sink, because the handler keeps a reference to it.
        ext::TMessageLists lists;
        com::ComPtr<ext::TIZintraAppEvents> sink(new ext::TIZintraAppEvents);
        sink->EventsListUpdateHandler = [&](const QString &l) { lists.Add(l); };
        sink->Connect(static_cast<orvex::IZintraApp *>(app.Get()));
        for (const auto &l : lines)
            app->FireEventsListUpdate(l);
        sink->Disconnect();
        if (!Equal(lists, expected))
            state.SkipWithError("the sink's lists differ from the expected ones");
    }
}

void AddInEvents_PeerQtSignal(benchmark::State &state)
{
    const QStringList lines = Lines();
    const ext::TMessageLists expected = Expected(lines);
    for (auto _ : state) {
        ext::TMessageLists lists;
        TLineSource source;
        // Without a receiver object the lambda runs directly inside emit, so no event loop is
        // needed; the connection ends with the source, which is destroyed before the lists.
        QObject::connect(&source, &TLineSource::Line, [&](const QString &l) { lists.Add(l); });
        for (const auto &l : lines)
            emit source.Line(l);
        if (!Equal(lists, expected))
            state.SkipWithError("the signal's lists differ from the expected ones");
    }
}

BENCHMARK(AddInEvents_OursSink)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(AddInEvents_PeerQtSignal)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench_support::runWithRatios(argc, argv);
}

#include "AddInEventsBench.moc"
