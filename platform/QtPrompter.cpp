/*
 * Turns the program's requests for messages, text, files, folders and colours into Qt dialogs, and
 * turns the answers back into the request's own ids and encodings. InstallGuiServices publishes
 * one shared prompter in the service table, and callers reach it from there. Each prompt that
 * waits for an answer first checks whether the end was asked from outside, and if so returns
 * without opening a dialog. EndThroughExit sets that mark, closes from a timer whatever modal
 * windows are already open, and then runs the exit function. It needs an application object and a
 * running event loop, since the timer does its work.
 */
#include "QtPrompter.h"

#include "Messages.h"

#include "ReplacingFile.h"
#include "Win1252.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <iostream>

namespace plat {

namespace {

QMessageBox::Icon toQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// "Text (*.a;*.b)|*.a;*.b|..." to Qt's "Text (*.a *.b);;..." form.
QString toQtFilter(const std::string &filter)
{
    const QStringList parts = toQString(filter).split(QLatin1Char('|'));
    QStringList out;
    // Label and masks come in pairs, so a last part without a partner is dropped, and an empty
    // filter gives an empty result. "Logs|*.log;*.txt" becomes "Logs (*.log *.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString label = parts[i];
        // Qt takes the masks from the parentheses, so a list already in the label is replaced by
        // the real masks instead of being kept beside them.
        if (!label.contains(QLatin1Char('(')))
            label += QStringLiteral(" (") + masks + QLatin1Char(')');
        else
            label =
                label.left(label.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") + masks + QLatin1Char(')');
        out << label;
    }
    return out.join(QStringLiteral(";;"));
}

// The window a prompt belongs to: the modal dialog in front, else the active window. The prompt opens over it,
// centred on it, and the window manager keeps it in front of it.
QWidget *promptParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // Null when no window of the program is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

// Once the program was asked to end from outside, a box that would wait for somebody holds the end back: it is
// answered at once as Escape would answer it, and its text goes to standard error, where the end is logged.
int endingAnswer(const MessageRequest &request)
{
    std::cerr << cp1252ToUtf8(request.caption) << ": " << (request.utf8 ? request.text : cp1252ToUtf8(request.text))
              << std::endl;
    // A box without Cancel still needs an answer its caller knows: No where there is a No button,
    // Abort for the abort box, and Ok where nothing else is offered.
    switch (request.buttons) {
    case MsgButtons::Ok: return IdOk;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoAll: return IdNo;
    case MsgButtons::AbortRetryIgnore: return IdAbort;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: break;
    }
    return IdCancel;
}

struct QtService : Service {
    QtPrompter prompter;
};

} // namespace

void EndThroughExit(std::function<void()> exit)
{
    // 500 ticks of 10 ms bound the wait to about 5 seconds.
    constexpr int kStepMs = 10, kMostSteps = 500;
    // From here on the windows that would ask before they close go unasked: nobody is there to answer.
    MarkEndAskedFromOutside();
    auto *steps = new QTimer(QCoreApplication::instance());
    steps->setInterval(kStepMs);
    // The timer is also the connection's context, so the lambda, with the exit function and the
    // count it owns, lives no longer than the timer. Dialogs run nested event loops on this
    // thread, and these deliver the ticks too.
    QObject::connect(steps, &QTimer::timeout, steps, [steps, exit = std::move(exit), tries = 0]() mutable {
        // One window is closed per tick, the front one first; a dialog that had opened it is met
        // on a later tick.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && tries < kMostSteps) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
        // Exit runs from the main loop, not from inside a dialog's loop that is still returning.
        if (++tries < kMostSteps && (QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1))
            return;
        // Reached when no modal window is left and only the main loop runs, or at the 500th tick
        // regardless. The timer stops first, so an exit that runs an event loop cannot be entered
        // a second time.
        steps->stop();
        // The running lambda belongs to this timer, so deleting it at once would destroy `exit`
        // before the call below.
        steps->deleteLater();
        exit();
    });
    steps->start();
}

void InstallGuiServices(Services &services)
{
    IgnoreFileSizeSignal();
    // A plain pointer into the QtService that `services` holds: it must not be used after that
    // service is gone.
    services.Prompt = &services.Get<QtService>().prompter;
    services.RunPostedMessages = deliverPostedMessages;
    services.BusyCursor = [](bool on) {
        // Without an application, or with one that has no window system, the cast gives null and
        // the call does nothing.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        // Qt stacks override cursors, so each "on" needs its own "off": after two "on" and one
        // "off" the wait cursor still shows.
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
}

int QtPrompter::message(const MessageRequest &request)
{
    if (EndAskedFromOutside())
        return endingAnswer(request);
    const QString text = request.utf8 ? QString::fromStdString(request.text) : toQString(request.text);
    QMessageBox box(toQtIcon(request.icon), toQString(request.caption), text, QMessageBox::NoButton, promptParent());
    box.setWindowModality(Qt::ApplicationModal);
    struct Button {
        QMessageBox::StandardButton qt;
        int result;
    };
    // This table drives all the steps below: which buttons appear, which is the default and which
    // id a click returns. A new kind of box needs its entry here.
    std::vector<Button> buttons;
    switch (request.buttons) {
    case MsgButtons::Ok: buttons = {{QMessageBox::Ok, IdOk}}; break;
    case MsgButtons::OkCancel: buttons = {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}}; break;
    case MsgButtons::YesNo: buttons = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}}; break;
    case MsgButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
        break;
    case MsgButtons::YesNoAll:
        buttons = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::YesToAll, IdAll}};
        break;
    case MsgButtons::RetryCancel: buttons = {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}}; break;
    case MsgButtons::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry}, {QMessageBox::Ignore, IdIgnore}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const auto &b : buttons)
        set |= b.qt;
    box.setStandardButtons(set);
    // The button exists only once the standard buttons are set, so the label is changed after
    // that.
    if (request.buttons == MsgButtons::YesNoAll)
        box.button(QMessageBox::YesToAll)->setText(QObject::tr("All"));
    for (const auto &b : buttons)
        if (b.result == request.defaultResult)
            box.setDefaultButton(b.qt);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto &b : buttons)
        if (b.qt == clicked)
            return b.result;
    // Closed with the window's close button: the answer a box without Cancel gives for Escape.
    return request.buttons == MsgButtons::YesNo ? IdNo : request.buttons == MsgButtons::Ok ? IdOk : IdCancel;
}

std::optional<std::string> QtPrompter::input(const InputRequest &request)
{
    if (EndAskedFromOutside())
        return std::nullopt;
    // Tells a cancelled dialog from an accepted empty text, which is returned as an empty string.
    bool ok = false;
    const QString prompt = request.utf8Prompt ? QString::fromStdString(request.prompt) : toQString(request.prompt);
    const QString text = QInputDialog::getText(promptParent(), toQString(request.caption), prompt,
                                               request.password ? QLineEdit::Password : QLineEdit::Normal,
                                               toQString(request.value), &ok);
    if (!ok)
        return std::nullopt;
    return request.utf8 ? text.toStdString() : fromQString(text, '?');
}

std::vector<std::string> QtPrompter::files(const FileRequest &request)
{
    if (EndAskedFromOutside())
        return {};
    const QString title = toQString(request.title);
    const QString filter = toQtFilter(request.filter);
    // The start path joins folder and name: "/data" and "a.txt" give "/data/a.txt", and a name
    // alone is used as it is.
    QString start = QString::fromStdString(request.initialDir);
    if (!request.fileName.empty())
        start = start.isEmpty() ? QString::fromStdString(request.fileName)
                                : start + QLatin1Char('/') + QString::fromStdString(request.fileName);
    std::vector<std::string> out;
    switch (request.kind) {
    case FileRequest::Kind::Open: {
        const QString f = QFileDialog::getOpenFileName(promptParent(), title, start, filter);
        if (!f.isEmpty())
            out.push_back(f.toStdString());
        break;
    }
    case FileRequest::Kind::OpenMany:
        for (const QString &f : QFileDialog::getOpenFileNames(promptParent(), title, start, filter))
            out.push_back(f.toStdString());
        break;
    case FileRequest::Kind::Save: {
        // A dialog object is used because the static save function has no way to set a default
        // suffix. With "txt" as the suffix, a typed "report" comes back as "report.txt".
        QFileDialog dialog(promptParent(), title, start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!request.defaultExt.empty())
            dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            out.push_back(dialog.selectedFiles().front().toStdString());
        break;
    }
    }
    return out;
}

std::optional<std::string> QtPrompter::folder(const FolderRequest &request)
{
    if (EndAskedFromOutside())
        return std::nullopt;
    const QString dir = QFileDialog::getExistingDirectory(promptParent(), toQString(request.caption),
                                                          QString::fromStdString(request.initialDir));
    if (dir.isEmpty())
        return std::nullopt;
    return dir.toStdString();
}

// The one prompter call that ignores a requested end, as it waits for no answer.
void QtPrompter::beep()
{
    QApplication::beep();
}

std::optional<std::uint32_t> QtPrompter::color(const ColorRequest &request)
{
    if (EndAskedFromOutside())
        return std::nullopt;
    // Red sits in the lowest byte: 0x00FF8000 is red 0, green 128, blue 255. The top byte is
    // ignored here and comes back as zero.
    const std::uint32_t c = request.color;
    const QColor start(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(start, promptParent(), toQString(request.caption));
    // Cancelling gives an invalid colour, so a chosen black, which is 0, stays distinct from no
    // choice.
    if (!chosen.isValid())
        return std::nullopt;
    return std::uint32_t(chosen.red()) | (std::uint32_t(chosen.green()) << 8) | (std::uint32_t(chosen.blue()) << 16);
}

} // namespace plat
