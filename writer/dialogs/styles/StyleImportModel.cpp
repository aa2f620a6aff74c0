/*
 * Turns one chosen file into a list of candidate styles and copies the ticked ones into the target
 * document. SelectFile fills three lists, the styles, their lacking letters and their ticks, which
 * share one index that the other methods read them by. The style pointers refer to objects of the
 * private document, so a selection has to succeed before the list is of use and a new file
 * replaces all three. Ok hands each chosen style to ImportStyle, which may still turn it down.
 */
#include "writer/dialogs/styles/StyleImportModel.h"

#include "platform/Win1252.h"
#include "writer/dialogs/styles/StylesModel.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>

namespace styles {

TFimpStiliModel::TFimpStiliModel(TVekset &target) : target_(target), private_(std::make_unique<TVekset>()) {}

TFimpStiliModel::~TFimpStiliModel() = default;

bool TFimpStiliModel::SelectFile(const std::string &path)
{
    // The error code keeps the file test from throwing on a path that cannot be examined; such a
    // path simply does not count.
    std::error_code ec;
    const std::filesystem::path p(path);
    const bool counts =
        !path.empty() && plat::sameText(p.extension().string(), ".vek") && std::filesystem::is_regular_file(p, ec);
    // Selecting the loaded path again keeps the list and its ticks.
    if (counts && path == loaded_)
        return true;
    // The lists are emptied before the load, since their pointers refer to objects the private
    // document held until now.
    styles_.clear();
    lacking_.clear();
    Ticked.clear();
    loaded_.clear();
    // A file that does not load (not ours, damaged) lists nothing, like any other that does not count.
    if (!counts || !private_->LoadFromFile(path)) {
        private_->New();
        return false;
    }
    loaded_ = path;
    for (int i = 0; i < private_->Objects().SlotCount(stileParagrafo); ++i)
        if (TVekoggetto *s = private_->Objects().GetObject(stileParagrafo, i); s && !s->IsFree())
            styles_.push_back(s);
    for (TVekoggetto *s : styles_)
        lacking_.push_back(ImportedStyleName(*s, target_).lacking);
    Ticked.assign(styles_.size(), false);
    return true;
}

void TFimpStiliModel::SetAll(bool on)
{
    Ticked.assign(styles_.size(), false);
    for (std::size_t i = 0; on && i < styles_.size(); ++i)
        Ticked[i] = Importable(i);
}

QString TFimpStiliModel::Line(std::size_t index) const
{
    const QString name = CodecOf(private_.get()).Decode(styles_[index]->DisplayName());
    if (Importable(index))
        return name;
    return name + QStringLiteral(" (not imported: this hypertext cannot hold ") + plat::spacedLetters(lacking_[index]) +
           QLatin1Char(')');
}

std::string TFimpStiliModel::WhyNotImported(std::size_t index) const
{
    return LettersRefusal(CodePageOf(&target_), "The style's name", lacking_[index], "It is not imported.");
}

bool TFimpStiliModel::OkEnabled() const
{
    return std::find(Ticked.begin(), Ticked.end(), true) != Ticked.end();
}

int TFimpStiliModel::Ok()
{
    int copied = 0;
    // Ticked is public, so its length and its ticks are checked again here rather than relied on.
    for (std::size_t i = 0; i < styles_.size() && i < Ticked.size(); ++i)
        if (Ticked[i] && Importable(i) && ImportStyle(*styles_[i], target_))
            ++copied;
    ModalResult = 1;
    return copied;
}

TFimpStiliModel::TTypedPath TFimpStiliModel::SplitTyped(const std::string &typed)
{
    // "/books/a.vek" gives "/books" and "a.vek"; "/a.vek" keeps the root as "/" instead of an
    // empty folder.
    const std::size_t cut = typed.find_last_of('/');
    if (cut == std::string::npos)
        return {std::string(), typed};
    return {typed.substr(0, cut == 0 ? 1 : cut), typed.substr(cut + 1)};
}

int TFimpStiliModel::FindCaption(const std::vector<std::string> &captions, const std::string &name)
{
    if (name.empty())
        return -1;
    const std::string wanted = plat::lowerAscii(name);
    const auto first = [&](auto &&matches) {
        for (std::size_t i = 0; i < captions.size(); ++i)
            if (matches(plat::lowerAscii(captions[i])))
                return static_cast<int>(i);
        return -1;
    };
    // Each rule goes through the whole list before the next is tried: with "my note", "notes" and
    // "note", the name "Note" finds index 2, and without that last line index 1.
    for (const auto &matches : std::initializer_list<std::function<bool(const std::string &)>>{
             [&](const std::string &c) { return c == wanted; },
             [&](const std::string &c) { return c.rfind(wanted, 0) == 0; },
             [&](const std::string &c) { return c.find(wanted) != std::string::npos; }})
        if (const int at = first(matches); at >= 0)
            return at;
    return -1;
}

} // namespace styles
