// The one road from a command to its dialog. A dialog is known by a short stable id ("styles.styles"); the folder
// that holds the dialog registers, under that id, the function that builds and runs it, with its typed request and
// answer, and a command opens it through the program's factory by the same id. What a dialog needs from the window
// that opens it comes through TDialogHost alone.
//
// A dialog's tag names all three:
//     struct StylesDialog {
//         using Request = TStylesRequest;
//         using Answer = TStylesAnswer;
//         static constexpr std::string_view Id = "styles.styles";
//     };
// registered with Register<StylesDialog, TFstili>(run) and opened with OpenDialog<StylesDialog>(host, request).
// An id with no registration is a programming error: Open throws, and the program's tests open every id its
// commands name.
#pragma once

#include "document/uVekset.h"
#include "platform/CommandTable.h"
#include "platform/Services.h"
#include "platform/SourcePlace.h"
#include "writer/dialogs/parts/RunModal.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class QObject;
class QWidget;
class TInsiemeCornici;
class TVekbox;
class TVekoggetto;
class TVekset;
class TVektesto;
struct TConvertHost;

// What a dialog asks of the window that opens it.
class TDialogHost {
public:
    virtual ~TDialogHost() = default;

    // The window that owns the dialogs.
    virtual QWidget *Window() = 0;
    // Runs a dialog modally as the window does (a test's runner when one is set); F1 in it shows the window's help
    // on dialogs.
    virtual TRunModal Modal() = 0;
    virtual std::function<void()> DialogHelp() = 0;
    virtual TVekset &Document() = 0;
    // The editor's page host; nil when there is none.
    virtual TInsiemeCornici *PageHost() = 0;
    // The text box the dialog works on: the control a pop-up was opened for, else the page host's current box.
    virtual TVekbox *CurrentBox() = 0;
    // The document was changed by the dialog; ReloadPage also shows the page anew from the document.
    virtual void SetModified() = 0;
    virtual void ReloadPage() = 0;
    // The window's file search: the file found, nothing when cancelled.
    virtual std::optional<std::string> FindFile() = 0;
    // The pictures dialog choosing one picture, Current chosen at first: nothing when cancelled.
    virtual std::optional<TVekPictureResult> PickPicture(TVekoggetto *current) = 0;
    // A raw-HTML panel's reference button of Kind: Ref takes the chosen object's id, left alone when cancelled.
    virtual void PickReference(int kind, std::int32_t &ref) = 0;
    // The editor shows Page.
    virtual void ShowPage(TVekoggetto &page) = 0;
    // The link dialog choosing an object in a mode (5 a page, 6 pages only, 4 any target, 9 a new page, 11 an
    // embedded file), on a tab, Start chosen at first: the object chosen (a new one registered), nil when cancelled.
    virtual TVekoggetto *ChooseObject(int mode, int tab, TVekoggetto *start) = 0;
    // The document options on their passwords tab.
    virtual void ShowPasswords() = 0;
    // The window's "File Save As".
    virtual void SaveAs() = 0;
    // Page joins the editor's list of recent pages.
    virtual void AddRecentPage(TVekoggetto &page) = 0;
    // A copied page goes in at the editor's caret as one step the author can undo, the copied background with it
    // when one is given; the caret then stands at the page's start when asked (a new page).
    virtual void InsertPageCopy(const std::string &text, const std::string &background, bool caretToStart) = 0;
    // A new object a dialog made (a plug-in's picture) goes in at the current text box's caret in place of its
    // selection; dropped when no text box is current.
    virtual void InsertAtCaret(std::unique_ptr<TVekoggetto> object) = 0;
    // The program options on the image editor's page.
    virtual void ShowImageEditorOptions() = 0;
    // Link followed as the editor follows it (an address, another document); File shown as a file link shows.
    virtual void FollowLink(TVekoggetto &link) = 0;
    virtual void ShowFileLink(TVekoggetto &file) = 0;
    // The link explorer the window keeps goes, when it is open (the album rewrites what it lists).
    virtual void CloseLinkExplorer() = 0;
    // The custom-component library (nil: none) and whether the window offers custom components.
    virtual TVekset *ComponentLibrary() = 0;
    virtual bool OffersCustomComponents() = 0;
    // The window's converters for an export or import dialog, with the window's page, progress and word processor.
    virtual TConvertHost Converters() = 0;
};

// The request of a dialog that needs nothing but the window.
struct TNoRequest {};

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

    template <class Tag, class Window>
    void Register(std::function<typename Tag::Answer(TDialogHost &, const typename Tag::Request &)> run,
                  plat::SourcePlace where = plat::SourcePlace::current())
    {
        add(Tag::Id, Entry{where.file_name(), where.function_name(), &typeid(Window), std::move(run)});
    }

    // Runs the dialog Tag names; throws std::logic_error when no dialog was registered under its id.
    template <class Tag> typename Tag::Answer Open(TDialogHost &host, const typename Tag::Request &request) const
    {
        using Run = std::function<typename Tag::Answer(TDialogHost &, const typename Tag::Request &)>;
        return std::any_cast<const Run &>(find(Tag::Id))(host, request);
    }

    // The registration of Id; none when there is none.
    std::optional<Registration> Find(std::string_view id) const;
    std::vector<Registration> Registrations() const;

    // A class's name as a reader writes it ("TFstili", "media::TFmultimedia").
    static std::string WindowClassName(const std::type_info &type);

private:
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

template <class Tag> typename Tag::Answer OpenDialog(TDialogHost &host, const typename Tag::Request &request)
{
    return DialogFactory().Open<Tag>(host, request);
}

// For a dialog that rewrites stored pages: Leave stores the editor's page and lets it go, Return shows it again.
// LeftPage (the page let go, -1 none) is the caller's and outlives the dialog's run.
struct TPageLeave {
    std::function<void()> Leave, Return;
};
TPageLeave PageLeaveOf(TDialogHost &host, int &leftPage);

// A dialog id names no folder ("styles.font"); a dialog column that still names a unit does ("writer/...").
bool IsDialogId(const std::string &column);
// The program's rows with each dialog id shown as the page prints it: the id, the folder that registered the
// dialog and the dialog's window class ("styles.font in writer/dialogs/styles: TFfont"); an id nothing registered
// says so.
plat::ProgramCommands WithDialogRegistrations(plat::ProgramCommands program, const TDialogFactory &factory);
