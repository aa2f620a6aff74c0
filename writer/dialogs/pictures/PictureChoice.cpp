/*
 * Holds a picture chosen in a dialog in one of two slots, a plain pointer or an owning one, and
 * turns a bitmap into a GIF or JPEG file. The factories fill one slot, and Register moves an owned
 * picture into its document's set. Convert begins with Discard, so the converter holds one file at
 * most.
 */
#include "writer/dialogs/pictures/PictureChoice.h"

#include "foundation/uAImage.h"
#include "platform/Win1252.h"
#include "platform/WinPaths.h"

#include <filesystem>

namespace fs = std::filesystem;

TImageChoice TImageChoice::Of(TVekoggetto *registered)
{
    TImageChoice c;
    c.registered_ = registered;
    return c;
}

TImageChoice TImageChoice::Of(std::unique_ptr<TVekoggetto> unregistered)
{
    TImageChoice c;
    c.owned_ = std::move(unregistered);
    return c;
}

TImageChoice TImageChoice::Of(TVekPictureResult result)
{
    return result.Created ? Of(std::move(result.Created)) : Of(result.Existing);
}

TVekoggetto *TImageChoice::Register()
{
    if (owned_) {
        // Set is read before the move empties owned_; a picture without a set stays owned here.
        TVekset *set = owned_->Set;
        if (!set)
            return nullptr;
        registered_ = set->Objects().Register(std::move(owned_));
    }
    return registered_ && registered_->Registered ? registered_ : nullptr;
}

void TImageChoice::Reset()
{
    owned_.reset();
    registered_ = nullptr;
}

bool TakenAsIs(const std::string &fileName)
{
    const std::string ext = plat::lowerCase(plat::windowsExtension(fileName));
    return ext == ".gif" || ext == ".jpg" || ext == ".jpeg" || ext == ".wmf";
}

std::string WithExtension(const std::string &name, const std::string &extension)
{
    // For "photo.bmp" and ".gif", 9 - 4 = 5 characters stay, giving "photo.gif".
    return name.substr(0, name.size() - plat::windowsExtension(name).size()) + extension;
}

bool TConvertedPicture::Convert(const QImage &source, const std::string &name, bool asGif, int quality,
                                bool transparent)
{
    Discard();
    if (source.isNull())
        return false;
    const std::string target = document_.PrivateFolder().TempFileName(
        WithExtension(std::string(plat::windowsFileName(name)), asGif ? ".gif" : ".jpg"));
    TPicture bitmap;
    bitmap.AssignImage(source);
    std::string written;
    try {
        SaveConverted(bitmap, picture_, asGif, written, quality, target, transparent);
    } catch (const TPictureError &) {
        // path_ is still empty after Discard, so a failed conversion reports size 0.
        picture_.Clear();
        return false;
    }
    path_ = written;
    return true;
}

std::int64_t TConvertedPicture::Size() const
{
    return path_.empty() ? 0 : FileSizeOf(path_);
}

void TConvertedPicture::Discard()
{
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove(path_, ec);
        path_.clear();
    }
    picture_.Clear();
}

std::string TConvertedPicture::Release()
{
    std::string path = std::move(path_);
    // A moved-from string may keep its text, and Discard would then delete the file handed over.
    path_.clear();
    return path;
}
