/*
 * Stores each program's dialogs in a map by id and turns the entries into readable text on
 * request. The header's Register template passes its type-erased function to add, and Open gets it
 * back through find and casts it to the tag's signature. The lookups that describe a dialog build
 * folder and class names afresh from the raw source place and type each time. An unknown id throws
 * when a dialog is opened, but gives an empty optional when it is only described.
 */
#include "platform/DialogsById.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

std::optional<TDialogFactory::Registration> TDialogFactory::Find(std::string_view id) const
{
    const auto it = entries_.find(id);
    if (it == entries_.end())
        return std::nullopt;
    const Entry &e = it->second;
    return Registration{it->first, folderOf(e.file), e.function, WindowClassName(*e.window)};
}

std::vector<TDialogFactory::Registration> TDialogFactory::Registrations() const
{
    std::vector<Registration> out;
    // The dereference cannot fail, since the id comes from the map itself; results follow the
    // map's id order.
    for (const auto &[id, entry] : entries_)
        out.push_back(*Find(id));
    return out;
}

std::string TDialogFactory::WindowClassName(const std::type_info &type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer must release it with free,
    // not delete.
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// The function texts are compared by content, and the throw comes before the map changes, so the
// first registration survives a clash.
void TDialogFactory::add(std::string_view id, Entry entry)
{
    // A program installed again registers the same dialogs again; two registrations of one id are a mistake.
    if (const auto had = entries_.find(id);
        had != entries_.end() && std::string_view(had->second.function) != entry.function)
        throw std::logic_error("the dialog " + std::string(id) + " is registered twice");
    entries_.insert_or_assign(std::string(id), std::move(entry));
}

// The reference points into the map, so adding the same id again replaces the function behind it.
const std::any &TDialogFactory::find(std::string_view id) const
{
    const auto it = entries_.find(id);
    if (it == entries_.end())
        throw std::logic_error("no dialog is registered as " + std::string(id));
    return it->second.run;
}

// The registering file's folder from the tree's top: this file's own place tells where the top is.
std::string TDialogFactory::folderOf(const char *file)
{
    namespace fs = std::filesystem;
    const fs::path top = fs::path(plat::SourcePlace::current().file_name()).parent_path().parent_path();
    const fs::path folder = fs::path(file).parent_path();
    const fs::path relative = folder.lexically_relative(top);
    // A folder outside the tree, or one with no relative form, is given as its own path.
    return relative.empty() || relative.native().rfind("..", 0) == 0 ? folder.generic_string()
                                                                     : relative.generic_string();
}

bool IsDialogId(const std::string &column)
{
    return !column.empty() && column.find('/') == std::string::npos;
}

plat::ProgramCommands WithDialogRegistrations(plat::ProgramCommands program, const TDialogFactory &factory)
{
    for (plat::CommandRow &row : program.Rows) {
        if (!IsDialogId(row.DialogUnit))
            continue;
        const std::optional<TDialogFactory::Registration> found = factory.Find(row.DialogUnit);
        row.DialogUnit += found ? " in " + found->Folder + ": " + found->Window : " (registered nowhere)";
    }
    return program;
}
