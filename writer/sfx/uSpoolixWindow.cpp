/*
 * Holds the whole installation talk in one Qt window: the statement is shown, a nested event loop
 * waits for the answer, and the same window then carries the progress bar. The caller drives it
 * with plain calls and the application's own loop is never run here, so between calls the window
 * repaints only where events are pumped by hand. Accept has to come before Progress, as it is what
 * shows the window and the bar. The two endings without an installation go to stderr as well as
 * into a message box.
 */
#include "writer/sfx/uSpoolixTalk.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <iostream>

namespace spoolix {

namespace {

constexpr const char *kNotInstalledTitle = "Ebook not installed";

class TWindowTalk final : public TInstallTalk {
public:
    TWindowTalk(int &argc, char **argv) : app_(argc, argv)
    {
        window_.setWindowTitle("Ebook license");
        heading_ = new QLabel("Please read the license statement of this ebook. Nothing is installed unless you "
                              "accept it.");
        heading_->setWordWrap(true);
        text_ = new QPlainTextEdit;
        text_->setReadOnly(true);
        text_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        bar_ = new QProgressBar;
        bar_->setRange(0, 100);
        bar_->setFormat("Installing the ebook... %p%");
        bar_->hide();
        auto *buttons = new QDialogButtonBox;
        accept_ = buttons->addButton("&Accept", QDialogButtonBox::AcceptRole);
        refuse_ = buttons->addButton("&Refuse", QDialogButtonBox::RejectRole);
        accept_->setObjectName("Accept");
        refuse_->setObjectName("Refuse");
        // The layout hands its widgets to window_ as their Qt parent, so the raw pointers kept in
        // this class are not owned by it and must not be deleted.
        auto *layout = new QVBoxLayout(&window_);
        layout->addWidget(heading_);
        layout->addWidget(text_, 1);
        layout->addWidget(bar_);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &window_, [this] { answer(true); });
        // Escape and the window's close button also end in QDialog::reject, so each way of
        // refusing reaches answer(false) through the one rejected signal.
        QObject::connect(buttons, &QDialogButtonBox::rejected, &window_, &QDialog::reject);
        QObject::connect(&window_, &QDialog::rejected, &window_, [this] { answer(false); });
        window_.resize(560, 440);
    }

    bool Accept(const std::string &statement) override
    {
        text_->setPlainText(QString::fromStdString(statement));
        // Without an explicit default, QDialogButtonBox makes its first accept-role button the
        // default when shown, and a bare Enter would accept.
        refuse_->setDefault(true);
        window_.show();
        window_.raise();
        window_.activateWindow();
        text_->setFocus();
        // Blocks until answer() quits the loop. The window is shown with show() and not exec(), so
        // accepting leaves it open for the progress.
        loop_.exec();
        if (accepted_) {
            heading_->setText("Installing the ebook...");
            accept_->setEnabled(false);
            refuse_->setEnabled(false);
            bar_->show();
            // Paints the bar and the greyed buttons now, before the caller starts its work.
            QApplication::processEvents();
        }
        return accepted_;
    }

    void Progress(std::uint64_t done, std::uint64_t total) override
    {
        // Rounded down: 1 of 3 bytes gives 33, and 100 is reached only when done equals total. An
        // empty package counts as complete, which also avoids dividing by zero.
        const int percent = total ? static_cast<int>(done * 100 / total) : 100;
        // Events are pumped only when the whole percent changes, so many small steps do not each
        // cost a round of event handling.
        if (percent != bar_->value()) {
            bar_->setValue(percent);
            QApplication::processEvents();
        }
    }

    void Refused() override
    {
        std::cerr << "spoolix: not accepted: nothing installed\n";
        tell(QMessageBox::Information, "You did not accept the license statement: nothing was installed.");
    }

    void Failed(const std::string &reason) override
    {
        std::cerr << "spoolix: " << reason << "\n";
        tell(QMessageBox::Critical,
             "The ebook could not be installed: " + QString::fromStdString(reason) + ". Nothing was installed.");
    }

    void Starting() override
    {
        window_.hide();
        // Lets the hiding take effect while this process still handles events.
        QApplication::processEvents();
    }

private:
    void answer(bool yes)
    {
        // Closing the window during the unpacking emits rejected too; the loop has ended by then,
        // so an acceptance already given stays as it is.
        if (!loop_.isRunning())
            return;
        accepted_ = yes;
        loop_.quit();
    }

    void tell(QMessageBox::Icon icon, const QString &text)
    {
        window_.hide();
        QMessageBox box(icon, kNotInstalledTitle, text, QMessageBox::Ok);
        box.exec();
    }

    // Must stay the first member: members are built in this order and destroyed in reverse, and no
    // widget may exist without the QApplication.
    QApplication app_;
    QDialog window_;
    QEventLoop loop_;
    QLabel *heading_ = nullptr;
    QPlainTextEdit *text_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QPushButton *accept_ = nullptr, *refuse_ = nullptr;
    bool accepted_ = false;
};

} // namespace

bool HasDisplay()
{
    // Either variable is enough, and one that is set but empty counts as missing.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char *value = std::getenv(name); value && *value)
            return true;
    return false;
}

std::unique_ptr<TInstallTalk> MakeWindowTalk(int &argc, char **argv)
{
    return std::make_unique<TWindowTalk>(argc, argv);
}

} // namespace spoolix
