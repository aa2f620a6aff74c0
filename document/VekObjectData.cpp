// The data an object shows that needs no window system: the object it shows, and its primary data written out to a
// file of this machine.
#include "uVekogge.h"

#include "VekRecords.h"
#include "foundation/uMsgDir.h"
#include "platform/ReplacingFile.h"
#include "uVekset.h"

#include <filesystem>

namespace fs = std::filesystem;

TVekoggetto *TVekoggetto::ImageObject()
{
    if (!Set)
        return nullptr;
    const auto picture = [this](std::int32_t n) { return n == -1 ? nullptr : Set->Objects().GetObject(immagine, n); };
    switch (Kind) {
    case testoHtml: return picture(Record.i32(rec::page::BackPicture));
    case tabellaHtml: {
        const std::int32_t v = Record.i32(rec::table::BackPicture);
        if (v == -1 || static_cast<std::uint32_t>(v) >> 24 != rec::table::PictureTagKind)
            return nullptr;
        return picture(v & 0xFFFFFF);
    }
    case immagineNew: return picture(Record.i32(rec::placed::Picture));
    case inputStat: {
        const std::int32_t page = Record.i32(rec::field::FloatingPage);
        return Subtype() == rec::field::Floating && page != -1 ? Set->Objects().GetObject(testoHtml, page) : nullptr;
    }
    case bottoneCGI: {
        const std::int32_t v = Record.i32(rec::button::Picture);
        return v == -1 ? nullptr : picture(v & 0xFFFFFF);
    }
    case multiMedia: {
        const ObjectId id = Record.i32(rec::media::Played);
        if (id == -1)
            return nullptr;
        if (static_cast<std::uint32_t>(id) < 0x01000000u)
            ShowInfoBox("bug in aux");
        return Set->Objects().ObjectById(id);
    }
    default: return nullptr;
    }
}

std::string TVekoggetto::DepackFile()
{
    if (!HasPrimary()) {
        // Only a file of the document's own temporary folder is read as the object's data: a name that came with
        // a snapshot from elsewhere reaches no other file.
        return Set && Set->PrivateFolder().OwnsTempFile(ExternalFile) ? ExternalFile : std::string();
    }
    const std::string path = Set ? Set->PrivateFolder().TempFileName(FileName()) : std::string();
    if (path.empty() || !SaveDataToFile(path)) {
        ShowErrorBox("HD space may be low! Error depacking file: " + path);
        ExternalFile.clear();
        return {};
    }
    // The depacked file holds the data from now on (a document file stays open for the other objects).
    ClearPrimary();
    ExternalFile = path;
    return path;
}

bool TVekoggetto::SaveDataToFile(const std::string &path)
{
    try {
        std::vector<std::string> errors;
        const std::string bytes = PrimaryBytes(&errors);
        if (!errors.empty())
            return false;
        const fs::path target(path);
        if (target.has_parent_path())
            fs::create_directories(target.parent_path());
        plat::replaceFileWith(path, bytes, {.createMode = 0600});
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
