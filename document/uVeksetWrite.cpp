// What only the writer asks of its document: style names and their replacement, page import names, equal-style
// and display-name searches, the edit password, and the objects it makes from files, components and addresses.
#include "write/VeksetEditor.h"

#include "foundation/u3Utils.h"
#include "foundation/uConvert.h"
#include "foundation/uMsgDir.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"
#include "write/ObjectEditor.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

TVekoggetto *TVeksetEditor::FindEqualStyle(const TVekoggetto &object) const
{
    if (object.Kind >= KindCount)
        return nullptr;
    for (const auto &o : s_.objects(object.Kind))
        if (o && EqualsStyle(*o, object))
            return o.get();
    return nullptr;
}

TVekoggetto *TVeksetEditor::FindByDisplayName(TVekoggetto &object) const
{
    if (object.Kind >= KindCount)
        return nullptr;
    const std::string name = object.DisplayName();
    for (const auto &o : s_.objects(object.Kind))
        if (o && !o->IsFree() && plat::sameText(o->DisplayName(), name))
            return o.get();
    return nullptr;
}

void TVeksetEditor::CustomObjectsUsing(TVekoggetto &object, std::vector<TVekoggetto *> &list) const
{
    const ObjectId id = object.Id();
    for (const auto &o : s_.objects(custom))
        if (o && !o->IsFree() && TVekoggettoEditor(*o).ReferenceKindTo(id) != 0)
            list.push_back(o.get());
}

std::string TVeksetEditor::EditPassword() const
{
    if (s_.header_.version() >= 2)
        return s_.header_.readOnly() ? s_.header_.editPassword() : std::string(".");
    return s_.header_.readOnly() ? std::string() : std::string(".");
}

// ---- styles and names

int ReplaceStyleInPage(TVekoggetto &page, int a, int b)
{
    if (page.Kind != testoHtml)
        return 0;
    plat::MemoryStream *text = page.PrimaryMemory();
    const std::uint8_t protection = page.Record.u8(rec::page::Protection);
    if (!text || (protection >= 1 && protection <= 128))
        return 1;
    std::string &t = text->data();
    const std::string from = std::to_string(a);
    bool changed = false;
    for (std::size_t p = t.find("<Z S"); p != std::string::npos; p = t.find("<Z S", p + 1)) {
        const std::size_t digits = p + 4;
        const std::size_t blank = t.find(' ', digits);
        if (blank == std::string::npos || blank - digits > 12) {
            ShowErrorBox("Truncated line!");
            continue;
        }
        if (t.compare(digits, blank - digits, from) != 0)
            continue;
        t.replace(digits, blank - digits, std::to_string(b));
        changed = true;
    }
    if (changed && page.Set)
        page.SetRevision(page.Set->Header().saveCounter());
    return 1;
}

int TVeksetEditor::IndexOfStyle(const std::string &name)
{
    for (const auto &o : s_.objects(stileParagrafo))
        if (o && !o->IsFree() && plat::sameText(o->DisplayName(), name))
            return o->Number;
    return -1;
}

bool TVeksetEditor::NameExists(const std::string &name, int kind)
{
    if (kind < 0 || kind >= KindCount)
        return false;
    for (const auto &o : s_.objects(static_cast<std::size_t>(kind)))
        if (o && !o->IsFree() && plat::sameText(o->DisplayName(), name))
            return true;
    return false;
}

std::string TVeksetEditor::UniqueName(const std::string &name, int kind)
{
    if (!NameExists(name, kind))
        return name;
    for (int n = 1;; ++n) {
        std::string candidate = name + " " + std::to_string(n);
        if (!NameExists(candidate, kind))
            return candidate;
    }
}

void TVeksetEditor::MakeStyleNamesUnique()
{
    auto &list = s_.lists_[stileParagrafo];
    for (std::size_t i = 0; i < list.size(); ++i) {
        TVekoggetto *style = list[i].get();
        if (!style || style->IsFree())
            continue;
        const std::string name = style->DisplayName();
        const bool earlier =
            std::any_of(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const auto &o) { return o && !o->IsFree() && plat::sameText(o->DisplayName(), name); });
        if (earlier)
            style->SetName(UniqueStyleName(name));
    }
}

const std::vector<std::string> &TVeksetEditor::StyleNames()
{
    s_.styleNames_.clear();
    for (const auto &o : s_.objects(stileParagrafo))
        if (o && !o->IsFree())
            s_.styleNames_.push_back(o->DisplayName());
    // The order of the platform's sorted lists: signs and blanks before digits before letters, case-blind.
    const auto rank = [](unsigned char c) {
        const unsigned char u = plat::upperChar(c);
        const bool letter = (u >= 'A' && u <= 'Z') || u >= 0xC0 || u == 0x8A || u == 0x8C || u == 0x8E || u == 0x9F;
        return std::pair<int, unsigned char>(letter ? 2 : (u >= '0' && u <= '9') ? 1 : 0, u);
    };
    std::stable_sort(s_.styleNames_.begin(), s_.styleNames_.end(), [&](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
            return rank(static_cast<unsigned char>(x)) < rank(static_cast<unsigned char>(y));
        });
    });
    return s_.styleNames_;
}

TVekoggetto *TVeksetEditor::StyleByName(const std::string &name)
{
    const std::string wanted = plat::upperCase(name);
    for (const auto &o : s_.objects(stileParagrafo))
        if (o && !o->IsFree() && plat::upperCase(o->DisplayName()) == wanted)
            return o.get();
    return nullptr;
}

int TVeksetEditor::ReplaceStyle(int a, int b)
{
    const int count = s_.SlotCount(stileParagrafo);
    if (a == b || a < 0 || b < 0 || a >= count || b >= count)
        return 0;
    TVekoggetto *styleA = s_.GetObject(stileParagrafo, a);
    TVekoggetto *styleB = s_.GetObject(stileParagrafo, b);
    if (!styleA || !styleB || styleA->IsFree() || styleB->IsFree())
        return 0;
    int result = 0;
    for (const auto &p : s_.objects(testoHtml))
        if (p && !p->IsFree())
            result += ReplaceStyleInPage(*p, a, b);
    styleA->Clear();
    return result;
}

TVekoggetto *TVeksetEditor::PageByImportName(const std::string &name)
{
    for (const auto &p : s_.objects(testoHtml)) {
        if (!p || p->IsFree())
            continue;
        if (auto *page = dynamic_cast<TVektesto *>(p.get()); page && plat::sameText(page->ImportName(), name))
            return page;
    }
    return nullptr;
}

// ---- objects made from files, components and addresses

namespace {

// The object becomes a live file object whose data are the copy.
void makeFileObject(TVekoggetto &o, const std::string &name, const std::string &copy)
{
    o.Clear();
    o.InitNew();
    o.ExternalFile = copy;
    o.Record.setStr(rec::file::Name, rec::file::NameLen, name);
    o.SetSubtype(rec::file::Live);
}

} // namespace

TVekoggetto *TVeksetEditor::AddFileObject(const std::string &path)
{
    return AddFileObject(path, s_.NewObject(genLink));
}

TVekoggetto *TVeksetEditor::AddFileObject(const std::string &path, TVekoggetto &registered)
{
    if (!registered.Registered || registered.Set != &s_ || registered.Kind != genLink)
        return nullptr;
    const std::string name = s_.UniqueEmbeddedFileName(path, &registered);
    const std::string copy = s_.TempFileName(name);
    if (!CopyFileOver(path, copy))
        return nullptr;
    if (registered.ExternalFile != path && s_.OwnsTempFile(registered.ExternalFile)) {
        std::error_code ec;
        fs::remove(registered.ExternalFile, ec);
    }
    makeFileObject(registered, name, copy);
    return &registered;
}

TVekoggetto *TVeksetEditor::AddFileObject(const std::string &path, std::unique_ptr<TVekoggetto> object)
{
    if (!object || object->Registered)
        return nullptr;
    const std::string name = s_.UniqueEmbeddedFileName(path);
    const std::string copy = s_.TempFileName(name);
    if (!CopyFileOver(path, copy))
        return nullptr;
    object->Kind = genLink;
    object->Set = &s_;
    makeFileObject(*object, name, copy);
    return s_.Register(std::move(object));
}

int TVeksetEditor::ImportCustomObject(TVekoggetto &source, TVekoggetto *&result, bool force)
{
    TVekoggetto *existing = FindByDisplayName(source);
    if (existing && existing->Kind != custom)
        existing = nullptr;
    if (existing && !force) {
        result = existing;
        return 1;
    }
    if (!existing) {
        auto fresh = s_.NewObject(custom);
        fresh->InitNew();
        existing = s_.Register(std::move(fresh));
    }
    result = existing;
    int code = 0;
    const std::string data = source.PrimaryBytes();
    std::string rest;
    std::string ids;
    if (!data.empty()) {
        plat::ByteReader r(data);
        std::int32_t n = data.size() >= 4 ? r.readI32() : 0;
        n = std::clamp<std::int32_t>(n, 0, static_cast<std::int32_t>(r.remaining()));
        const std::size_t count = static_cast<std::size_t>(n) / 4;
        plat::MemoryStream out;
        for (std::size_t i = 0; i < count; ++i) {
            const ObjectId id = r.readI32();
            TVekoggetto *named = source.Set ? source.Set->ObjectById(id) : nullptr;
            ObjectId newId = NoObject;
            if (named) {
                TVekoggetto *match = nullptr;
                if (named->Kind < KindCount)
                    for (const auto &o : s_.objects(named->Kind))
                        if (o && !o->IsFree() && plat::sameText(o->DisplayName(), named->DisplayName())) {
                            match = o.get();
                            break;
                        }
                if (match) {
                    newId = match->Id();
                    code = 3;
                } else {
                    const std::string file =
                        s_.TempFileName(named->FileName().empty() ? named->DisplayName() : named->FileName());
                    plat::MemoryStream bytes(named->PrimaryBytes());
                    try {
                        bytes.saveToFile(file);
                        if (TVekoggetto *added = AddFileObject(file))
                            newId = added->Id();
                        std::error_code ec;
                        fs::remove(file, ec);
                    } catch (const std::exception &) {
                        newId = NoObject;
                    }
                    if (code != 3)
                        code = 2;
                }
            }
            out.writeI32(newId);
        }
        r.seek(4 + static_cast<std::size_t>(n));
        ids = out.data();
        rest = std::string(r.readBytes(r.remaining()));
        auto &primary = existing->NewPrimary();
        primary.writeI32(static_cast<std::int32_t>(ids.size()));
        primary.writeBytes(ids);
        primary.writeBytes(rest);
        primary.setPosition(0);
    }
    if (source.Secondary())
        existing->SetSecondary(std::make_unique<plat::MemoryStream>(source.Secondary()->data()));
    else
        existing->ClearSecondary();
    existing->Record.assign(0, source.Record.view(0, 80));
    return code;
}

std::unique_ptr<TVekoggetto> TVeksetEditor::NewLinkObject(const std::string &address)
{
    auto link = s_.NewObject(internetLink);
    link->Clear();
    link->InitNew();
    link->Record.setStr(rec::link::Address, rec::link::AddressLen, address);
    std::uint8_t subtype = rec::link::Other;
    if (plat::startsWithText(address, "pellio:"))
        subtype = rec::link::Document;
    else if (plat::startsWithText(address, "http:"))
        subtype = rec::link::Web;
    else if (plat::startsWithText(address, "mailto:"))
        subtype = rec::link::Mail;
    link->SetSubtype(subtype);
    return link;
}
