/*
 * Moves the insert-object dialog's fields out of a short object and back into one. Show picks the
 * tab from the object's subtype and reads that tab's data; Ok writes the active tab's fields into
 * the edited object, or into a new one that it leaves in Made. A show-window object keeps its
 * settings in a separate special link named by its subject id, so both methods reach that link
 * through the page hooks.
 */
#include "writer/dialogs/links/InsertObjectModel.h"

#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "foundation/u3Utils.h"
#include "platform/ByteStream.h"
#include "writer/dialogs/panels/RawHtmlPanelModel.h"

#include <exception>
#include <pwd.h>
#include <unistd.h>

std::string AnnotationStream(const std::string &author, const std::string &note)
{
    plat::MemoryStream stream(author + "\r\n" + note);
    EncodeStreamEntities(stream);
    return stream.data();
}

void ReadAnnotation(const std::string &stream, std::string &author, std::string &note)
{
    plat::MemoryStream decoded(stream);
    DecodeStreamEntities(decoded);
    const std::string &text = decoded.data();
    // An author of 47 characters, the most Show and LoginName give, puts the CR at index 47, still
    // inside the 50 characters searched. A CR further on belongs to the note.
    const std::size_t cr = text.substr(0, 50).find('\r');
    if (cr == std::string::npos) {
        author.clear();
        note = text;
        return;
    }
    author = text.substr(0, cr);
    // For "Ann\r\nHi" cr is 3 and the note starts at 5; with a lone CR it would start at 4. A CR
    // that ends the text gives a start equal to the size, which substr turns into an empty note.
    const std::size_t start = cr + 1 < text.size() && text[cr + 1] == '\n' ? cr + 2 : cr + 1;
    note = text.substr(start);
}

std::string LoginName()
{
    const passwd *entry = getpwuid(getuid());
    const std::string name = entry && entry->pw_name ? entry->pw_name : "";
    return name.substr(0, 47);
}

// Without an Object the active tab stays as it was, and the given author remains as the default
// for a new annotation. With one, ReadAnnotation replaces that author.
void TFcommentiModel::Show(const std::string &author)
{
    // An object made by an earlier OK and not yet taken by the caller may be the one edited now.
    if (!Made || Object != Made.get())
        Made.reset();
    Author = author.substr(0, 47);
    Note.clear();
    Program.clear();
    Caption = "Insert object";
    CloseTab = false;
    TabsLocked = Object != nullptr;
    if (!Object)
        return;
    const std::uint8_t subtype = Object->Subtype();
    // The tab values are the stored subtypes, so 12 opens Program directly, while a subtype such
    // as 7 falls back to Annotation.
    Active = static_cast<Tab>(subtype >= 10 && subtype <= 13 ? subtype : 10);
    switch (Active) {
    case Tab::Annotation:
        Caption = "Modify annotation";
        ReadAnnotation(Object->PrimaryBytes(), Author, Note);
        InsertInHtml = vek::Element(*Object).InsertInHtml();
        break;
    case Tab::Html:
        Caption = "Modify Html/script";
        if (Html) {
            const plat::MemoryStream *secondary = Object->Secondary();
            const std::string bytes = secondary ? secondary->data() : std::string();
            Html->LoadFromStream(secondary ? &bytes : nullptr);
        }
        break;
    case Tab::Program:
        Caption = "Modify program";
        Program = Object->PrimaryBytes();
        break;
    case Tab::ShowWindow: {
        Caption = "Modify show window";
        TVekoggetto *link = LocalObject ? LocalObject(vek::Element(*Object).Subject()) : nullptr;
        // With no page hook or no special link behind the subject, the show-window fields keep
        // their present values.
        if (!link || link->Kind != speclink)
            break;
        const vek::SpecialLink r(*link);
        ShownAs = static_cast<std::uint8_t>(r.TargetIs());
        CloseName = r.WindowName();
        const vek::WindowMode how = r.Mode();
        SeparateWindow = how == vek::WindowMode::NamedWindow || how == vek::WindowMode::Popup;
        (SeparateWindow ? WindowName : FrameName) = CloseName;
        if (SeparateWindow)
            WindowRecord = link->PrimaryBytes();
        CloseTab = r.Subtype() == vek::SpecialAction::CloseWindow;
        CloseMain = r.Anchor() == speclinks::kCloseMain;
        Page = r.Target();
        break;
    }
    }
}

bool TFcommentiModel::Ok()
{
    // The link is filled in before the document is touched, so a cancelled name box can return
    // with nothing to take back.
    speclinks::TSpecialLink link;
    if (Active == Tab::ShowWindow) {
        link.Name = CloseTab ? CloseName : SeparateWindow ? WindowName : FrameName;
        // Cancel goes back to the dialog rather than asking for ever.
        while (link.Name.empty()) {
            std::optional<std::string> name = speclinks::AskWindowName(CodecOf(&document_));
            if (!name)
                return false;
            link.Name = *name;
        }
        link.TargetIsFrameSet = ShownAs;
        link.Target = Page;
        link.How = SeparateWindow ? speclinks::HowIndependent : speclinks::HowNamed;
        if (CloseTab) {
            link.Subtype = vek::SpecialAction::CloseWindow;
            link.Anchor = CloseMain ? speclinks::kCloseMain : speclinks::kCloseNamed;
        } else if (SeparateWindow) {
            link.Primary = WindowRecord;
        }
    }

    std::unique_ptr<TVekoggetto> made;
    TVekoggetto *object = Object;
    if (!object) {
        made = document_.Objects().NewObject(shortObj);
        made->Clear();
        made->InitNew();
        object = made.get();
    } else if (CreateUndoBackup) {
        try {
            CreateUndoBackup(*object);
        } catch (const std::exception &) {
            // The change goes ahead without its undo entry.
        }
    }
    // The subtype changes after the undo backup, which must see the object as it was.
    object->SetSubtype(static_cast<std::uint8_t>(Active));
    switch (Active) {
    case Tab::Annotation:
        object->SetPrimary(std::make_unique<plat::MemoryStream>(AnnotationStream(Author, Note)));
        vek::ElementEdit(*object).SetInsertInHtml(InsertInHtml);
        break;
    case Tab::Html: {
        object->ClearPrimary();
        std::optional<std::string> secondary;
        if (Html && Html->SaveToStream(secondary) > 0)
            object->SetSecondary(std::make_unique<plat::MemoryStream>(*secondary));
        break;
    }
    case Tab::Program: object->SetPrimary(std::make_unique<plat::MemoryStream>(Program)); break;
    case Tab::ShowWindow: {
        object->ClearPrimary();
        // A new object has no subject yet, so a link is looked up just for an edited one.
        // Rewriting the link found there keeps its id and the object's subject unchanged.
        TVekoggetto *existing = LocalObject && Object ? LocalObject(vek::Element(*object).Subject()) : nullptr;
        if (existing && existing->Kind == speclink) {
            speclinks::WriteSpecialLink(*existing, link);
        } else {
            auto fresh = speclinks::NewSpecialLink(document_);
            speclinks::WriteSpecialLink(*fresh, link);
            vek::ElementEdit(*object).SetSubject(AdoptLocal ? AdoptLocal(std::move(fresh)) : -1);
        }
        break;
    }
    }
    // Made is filled last, once the object is complete; an edited object has its view refreshed
    // instead.
    if (made)
        Made = std::move(made);
    else if (UpdateView)
        UpdateView(*object);
    return true;
}
