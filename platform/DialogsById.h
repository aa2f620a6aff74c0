// The one road from a command to its dialog, in every program. A dialog is known by a short stable id
// ("styles.styles"); the folder that holds the dialog registers, under that id, the function that builds and runs
// it, with its typed request and answer, and a command opens it through the program's factory by the same id. What a
// dialog needs from the window that opens it comes through the host its function takes: TDialogHostBase for a dialog
// that needs only the window (the window, its modal runner, its help on dialogs), a program's own host derived from it for
// a dialog that needs more of that program's window.
//
// A dialog's tag names all three (platform/DialogTag.h):
//     struct StylesDialog : DialogTag<TStylesRequest, TStylesAnswer, "styles.styles"> {};
// registered with Register<StylesDialog, TFstili>(run) and opened with OpenDialog<StylesDialog>(host, request).
// An id with no registration is a programming error: Open throws, and the program's tests open every id its
// commands name.
#pragma once

#include "platform/CommandTable.h"
#include "platform/DialogTag.h"
#include "platform/RunModal.h"
#include "platform/Services.h"
#include "platform/SourcePlace.h"

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

class QWidget;

// What every dialog asks of the window that opens it.
class TDialogHostBase {
public:
    virtual ~TDialogHostBase() = default;

    // The window that owns the dialogs.
    virtual QWidget *Window() = 0;
    // Runs a dialog modally as the window does (a test's runner when one is set); F1 in it shows the window's help
    // on dialogs. Empty: the dialog's own exec.
    virtual TRunModal Modal() = 0;
    virtual std::function<void()> DialogHelp() = 0;
};

// The request of a dialog that needs nothing but the window.
struct TNoRequest {};

// The host of a window whose dialogs need nothing more of it: the window, and how they run modally (empty: their
// own exec). No help on dialogs.
class TWindowDialogHost : public TDialogHostBase {
public:
    explicit TWindowDialogHost(QWidget *window, TRunModal modal = {}) : window_(window), modal_(std::move(modal)) {}
    QWidget *Window() override { return window_; }
    TRunModal Modal() override { return modal_; }
    std::function<void()> DialogHelp() override { return {}; }

private:
    QWidget *window_;
    TRunModal modal_;
};

namespace dialogsbyid {

// The host a dialog's function takes: the class its first parameter refers to.
template <class Run> struct HostOf : HostOf<decltype(&Run::operator())> {};
template <class R, class H, class... A> struct HostOf<R (*)(H &, A...)> {
    using type = H;
};
template <class R, class C, class H, class... A> struct HostOf<R (C::*)(H &, A...) const> {
    using type = H;
};
template <class R, class C, class H, class... A> struct HostOf<R (C::*)(H &, A...)> {
    using type = H;
};

} // namespace dialogsbyid

// The dialogs of one program by id.
class TDialogFactory : public plat::Service {
public:
    // What a registration tells of its dialog: its id, the folder it was registered in (the dialog's own), the
    // function that registered it and the class of the window it runs.
    struct Registration {
        std::string Id;
        std::string Folder;
        std::string Function;
        std::string Window;
    };

    // Run takes the host it needs (TDialogHostBase or a program's host derived from it) and the tag's request.
    template <class Tag, class Window, class Run>
    void Register(Run run, plat::SourcePlace where = plat::SourcePlace::current())
    {
        using Host = typename dialogsbyid::HostOf<Run>::type;
        static_assert(std::is_base_of_v<TDialogHostBase, Host>, "a dialog's function takes a dialog host first");
        Opener<Tag> open = [run = std::move(run)](TDialogHostBase &host,
                                                   const typename Tag::Request &request) -> typename Tag::Answer {
            auto *own = dynamic_cast<Host *>(&host);
            if (!own)
                throw std::logic_error("the dialog " + std::string(Tag::Id) + " needs a host its window does not lend");
            return run(*own, request);
        };
        add(Tag::Id, Entry{where.file_name(), where.function_name(), &typeid(Window), std::move(open)});
    }

    // Runs the dialog Tag names; throws std::logic_error when no dialog was registered under its id, or when it
    // needs more of the window than Host lends.
    template <class Tag> typename Tag::Answer Open(TDialogHostBase &host, const typename Tag::Request &request) const
    {
        return std::any_cast<const Opener<Tag> &>(find(Tag::Id))(host, request);
    }

    // The registration of Id; none when there is none.
    std::optional<Registration> Find(std::string_view id) const;
    std::vector<Registration> Registrations() const;

    // A class's name as a reader writes it ("TFstili", "media::TFmultimedia").
    static std::string WindowClassName(const std::type_info &type);

private:
    template <class Tag>
    using Opener = std::function<typename Tag::Answer(TDialogHostBase &, const typename Tag::Request &)>;

    // What a registration keeps: the compiler's texts of its place and the window's type, made into the
    // Registration's words only when they are asked for (the page of commands, the tests), not at a start.
    struct Entry {
        const char *file;
        const char *function;
        const std::type_info *window;
        std::any run;
    };
    void add(std::string_view id, Entry entry);
    const std::any &find(std::string_view id) const;
    static std::string folderOf(const char *file);

    std::map<std::string, Entry, std::less<>> entries_;
};

// The program's factory.
inline TDialogFactory &DialogFactory()
{
    return plat::services().Get<TDialogFactory>();
}

template <class Tag> typename Tag::Answer OpenDialog(TDialogHostBase &host, const typename Tag::Request &request)
{
    return DialogFactory().Open<Tag>(host, request);
}

// A dialog id names no folder ("styles.font"); a dialog column that still names a unit does ("writer/...").
bool IsDialogId(const std::string &column);
// The program's rows with each dialog id shown as the page prints it: the id, the folder that registered the
// dialog and the dialog's window class ("styles.font in writer/dialogs/styles: TFfont"); an id nothing registered
// says so.
plat::ProgramCommands WithDialogRegistrations(plat::ProgramCommands program, const TDialogFactory &factory);
