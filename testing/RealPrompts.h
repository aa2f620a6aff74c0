// The program's own prompts answered through the real dialogs its Qt prompter shows, as a user answers them: each
// input box gets the next of the texts given, typed key by key into its line (any script, TypeWords) and entered
// with Return, or Escape once none is left; each message box is read and closed with Return, or with a click on the
// button a test chose for its text (a question's Yes). Nothing is scripted
// inside the program: the answer comes back through the prompter's own reading of the box.
#pragma once

#include "testing/WidgetEvents.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class RealPrompts {
public:
    struct Seen {
        bool input = false;    // an input box (else a message box)
        std::string text;      // the box's label or message, UTF-8
        bool hidden = false;   // an input box that hides what is typed
        std::string typedLine; // what the input box's line held when it was entered
        std::string caption;   // the box's window title, UTF-8
    };

    explicit RealPrompts(std::vector<QString> typed = {}) : typed_(typed.begin(), typed.end())
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { answer(); });
        poll_.start(10);
    }

    // More answers for the input boxes to come.
    void type(const QString &text) { typed_.push_back(text); }
    // The button a message box of a text is answered with; NoButton: Return.
    std::function<QMessageBox::StandardButton(const std::string &text)> reply;
    const std::vector<Seen> &seen() const { return seen_; }
    bool typedAll() const { return typed_.empty(); }
    // The message boxes' texts, in order.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const Seen &s : seen_)
            if (!s.input)
                out.push_back(s.text);
        return out;
    }
    // Every box seen, for a failure's report.
    std::string said() const
    {
        std::string all;
        for (const Seen &s : seen_)
            all += (s.input ? "[input: " : "[") + s.text + "] ";
        return all;
    }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == last_)
            return;
        if (auto *box = qobject_cast<QInputDialog *>(modal)) {
            auto *line = box->findChild<QLineEdit *>();
            if (!line)
                return;
            last_ = box;
            Seen seen{true, box->labelText().toStdString(), line->echoMode() != QLineEdit::Normal, {},
                      box->windowTitle().toStdString()};
            line->setFocus();
            if (typed_.empty()) {
                seen_.push_back(seen);
                QTest::keyClick(line, Qt::Key_Escape);
                return;
            }
            TypeWords(line, typed_.front());
            typed_.pop_front();
            seen.typedLine = line->text().toStdString();
            seen_.push_back(seen);
            QTest::keyClick(line, Qt::Key_Return);
        } else if (auto *message = qobject_cast<QMessageBox *>(modal)) {
            last_ = message;
            const std::string text = message->text().toStdString();
            seen_.push_back({false, text, false, {}, message->windowTitle().toStdString()});
            const QMessageBox::StandardButton chosen = reply ? reply(text) : QMessageBox::NoButton;
            if (QAbstractButton *button = message->button(chosen))
                QTest::mouseClick(button, Qt::LeftButton);
            else
                QTest::keyClick(message, Qt::Key_Return);
        }
    }

    std::deque<QString> typed_;
    std::vector<Seen> seen_;
    QPointer<QWidget> last_;
    QTimer poll_;
};

} // namespace testing_support
