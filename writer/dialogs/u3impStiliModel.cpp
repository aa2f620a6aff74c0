/*
 * Lists the paragraph styles of a saved hypertext and copies the ticked ones into the target
 * document. SelectFile loads the file into a private document and keeps pointers to its live
 * styles beside a list of ticks, which OkEnabled tests and Ok follows. The pointers belong to the
 * private document, so they are dropped before another load.
 */
#include "writer/dialogs/u3impStiliModel.h"

#include "platform/Win1252.h"
#include "writer/dialogs/u3stiliModel.h"

#include <algorithm>
#include <filesystem>

namespace styles {

TFimpStiliModel::TFimpStiliModel(TVekset &target) : target_(target), private_(std::make_unique<TVekset>()) {}

TFimpStiliModel::~TFimpStiliModel() = default;

bool TFimpStiliModel::SelectFile(const std::string &path)
{
    std::error_code ec;
    const std::filesystem::path p(path);
    const bool counts =
        !path.empty() && plat::sameText(p.extension().string(), ".vek") && std::filesystem::is_regular_file(p, ec);
    // Choosing the loaded file again keeps its ticks.
    if (counts && path == loaded_)
        return true;
    styles_.clear();
    Ticked.clear();
    loaded_.clear();
    // A file that does not load (not ours, damaged) lists nothing, like any other that does not count.
    if (!counts || !private_->LoadFromFile(path)) {
        private_->New();
        return false;
    }
    loaded_ = path;
    for (int i = 0; i < private_->SlotCount(stileParagrafo); ++i)
        if (TVekoggetto *s = private_->GetObject(stileParagrafo, i); s && !s->IsFree())
            styles_.push_back(s);
    Ticked.assign(styles_.size(), false);
    return true;
}

bool TFimpStiliModel::OkEnabled() const
{
    return std::find(Ticked.begin(), Ticked.end(), true) != Ticked.end();
}

int TFimpStiliModel::Ok()
{
    int copied = 0;
    // Only styles that ImportStyle accepts are counted.
    for (std::size_t i = 0; i < styles_.size() && i < Ticked.size(); ++i)
        if (Ticked[i] && ImportStyle(*styles_[i], target_))
            ++copied;
    ModalResult = 1;
    return copied;
}

} // namespace styles
