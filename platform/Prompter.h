// Every message box, question, input box and file or folder dialog of the programs goes through the Prompter.
// The programs install the Qt implementation (platform/QtPrompter.h); tests install a scripted one that answers
// from a script and fails the test on a prompt it was not told to expect. Texts are engine text (Windows-1252),
// but for a message that names files of this machine and a question that names a page by its title (UTF-8,
// flagged); paths are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoAll, RetryCancel, AbortRetryIgnore };

// Answers keep the numbers of the platform's dialog results, which callers compare with and store.
enum MsgResult : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7, IdAll = 8 };

struct MessageRequest {
    std::string caption;
    std::string text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // The text is UTF-8, not engine text: it names files, whose names the code page may not hold.
    bool utf8 = false;
    // The answer whose button Enter presses (one of MsgResult); 0: the box's first. A question whose Yes could do
    // harm makes No its default.
    int defaultResult = 0;
};

struct InputRequest {
    std::string caption;
    std::string prompt;
    std::string value;     // shown at first
    bool password = false; // typed characters hidden
    // The answer as typed, in UTF-8, for a caller that takes it through its own code page (a book's names); else
    // engine text.
    bool utf8 = false;
    // The prompt is UTF-8, not engine text: it names something a book keeps in its own code page (a page's title).
    bool utf8Prompt = false;
};

struct FileRequest {
    enum class Kind { Open, OpenMany, Save };
    Kind kind = Kind::Open;
    std::string title;
    std::string filter;     // "Documents (*.vek)|*.vek|All files|*.*"
    std::string initialDir; // UTF-8 path
    std::string fileName;   // proposed name
    std::string defaultExt; // without the dot
};

struct FolderRequest {
    std::string caption;
    std::string initialDir;
};

// Colours travel as the engine stores them: red + green * 256 + blue * 65536.
struct ColorRequest {
    std::string caption;
    std::uint32_t color = 0; // shown at first
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Returns one of MsgResult.
    virtual int message(const MessageRequest &request) = 0;
    // The text entered, or nothing when the box was cancelled.
    virtual std::optional<std::string> input(const InputRequest &request) = 0;
    // The chosen files (UTF-8 paths); empty when cancelled.
    virtual std::vector<std::string> files(const FileRequest &request) = 0;
    virtual std::optional<std::string> folder(const FolderRequest &request) = 0;
    // The colour chosen, or nothing when the dialog was cancelled. A prompter without a colour dialog cancels.
    virtual std::optional<std::uint32_t> color(const ColorRequest &request);
    // The window system's warning sound, the shortest word to the user; a prompter without one stays silent.
    virtual void beep() {}
};

// The prompter in use: the one in the services (platform/Services.h), else the quiet prompter.
Prompter &prompter();
// Installs `p` (not owned) in the services in force; nullptr goes back to the quiet prompter. Returns the one it
// replaces.
Prompter *setPrompter(Prompter *p);

// Once a program was asked to end from outside (a SIGTERM: EndThroughExit), it ends as its Exit does with nobody
// there to answer: a window that would ask before it is left (an unfinished setup) lets itself be left unasked.
bool EndAskedFromOutside();
void MarkEndAskedFromOutside();

// Installs a prompter for the lifetime of the object.
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter &p) : previous_(setPrompter(&p)) {}
    ~ScopedPrompter() { setPrompter(previous_); }
    ScopedPrompter(const ScopedPrompter &) = delete;
    ScopedPrompter &operator=(const ScopedPrompter &) = delete;

private:
    Prompter *previous_;
};

// Answers without a window system: a message goes to standard error and is answered as its default button would
// be (the request's, else OK, Yes, Retry); input, file, folder and colour requests are cancelled.
class QuietPrompter : public Prompter {
public:
    int message(const MessageRequest &request) override;
    std::optional<std::string> input(const InputRequest &request) override;
    std::vector<std::string> files(const FileRequest &request) override;
    std::optional<std::string> folder(const FolderRequest &request) override;
};

// Answers for a command that runs with nobody at the screen (started from outside the program): every question is
// answered as cancelled (No, Abort) and named to Refused ("the message \"...\"", "the question \"...\"", "the file
// chooser \"...\""...); a box that only tells (its one button is OK) goes to Told with its text, and whether it
// tells of a warning or an error, and is answered OK. Texts are UTF-8.
class RefusingPrompter final : public Prompter {
public:
    RefusingPrompter(std::function<void(const std::string &what)> refused,
                     std::function<void(const std::string &text, bool failure)> told)
        : refused_(std::move(refused)), told_(std::move(told))
    {
    }
    int message(const MessageRequest &request) override;
    std::optional<std::string> input(const InputRequest &request) override;
    std::vector<std::string> files(const FileRequest &request) override;
    std::optional<std::string> folder(const FolderRequest &request) override;
    std::optional<std::uint32_t> color(const ColorRequest &request) override;

private:
    std::function<void(const std::string &)> refused_;
    std::function<void(const std::string &, bool)> told_;
};

} // namespace plat
