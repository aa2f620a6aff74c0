// The document's cache of decoded pictures (uVekset.h): it holds the pictures without decoding any, so a
// program that only opens and reads documents needs no picture decoder.
#include "uVekset.h"

#include "foundation/uMsgDir.h"

#include <algorithm>

std::shared_ptr<TVekpicture> TVekset::CachedPicture(const TVekoggetto &object) const
{
    if (object.Kind != immagine && object.Kind != immagineNew)
        return nullptr;
    for (const CachedPictureEntry &entry : imageCache_)
        if (entry.object == &object)
            return entry.picture;
    return nullptr;
}

void TVekset::CachePicture(TVekoggetto &object, std::shared_ptr<TVekpicture> picture, long long heldBytes)
{
    if (object.Kind != immagine) {
        ShowErrorBox("What happens? Image cache bug?");
        return;
    }
    if (CachedPicture(object))
        return;
    imageCache_.push_back({&object, std::move(picture), heldBytes});
    // First in, first out: use does not keep a picture longer.
    while (imageCache_.size() > static_cast<std::size_t>(std::max(MaxCacheImg, 0)))
        imageCache_.erase(imageCache_.begin());
}

void TVekset::UncachePicture(const TVekoggetto &object)
{
    if (object.Kind != immagine && object.Kind != immagineNew)
        return;
    std::erase_if(imageCache_, [&object](const auto &entry) { return entry.object == &object; });
}

long long TVekset::CachedPictureBytes() const
{
    long long held = 0;
    for (const CachedPictureEntry &entry : imageCache_)
        held += entry.heldBytes;
    return held;
}

void TVekset::ClearImageCache()
{
    imageCache_.clear();
}
