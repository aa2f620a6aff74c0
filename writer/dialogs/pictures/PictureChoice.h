// What the picture dialogs share: a picture chosen for the document has exactly one owner (a registered picture
// belongs to the document, a new one to the holder until it is registered or dropped), and a bitmap becomes a GIF
// or JPEG file in the document's temporary folder that goes away with its holder unless it is handed over.
#pragma once

#include "document/uVekset.h"
#include "foundation/Picture.h"
#include "foundation/uMsgDir.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

// A picture object chosen in a dialog: a registered one of the document, or a new unregistered one owned here and
// freed with the holder unless it is registered or taken. Of(pointer) only names a picture that someone else owns.
class TImageChoice {
public:
    TImageChoice() = default;
    static TImageChoice Of(TVekoggetto *registered);
    static TImageChoice Of(std::unique_ptr<TVekoggetto> unregistered);
    static TImageChoice Of(TVekPictureResult result);

    TVekoggetto *get() const { return owned_ ? owned_.get() : registered_; }
    TVekoggetto *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsRegistered() const { return get() && get()->Registered; }
    // The new picture, out of this holder (nil for a registered one, which stays).
    [[nodiscard]] std::unique_ptr<TVekoggetto> Take() { return std::move(owned_); }
    // Registers a new picture in the document's first free slot; the registered picture either way.
    TVekoggetto *Register();
    // Frees a new picture, lets go of a registered one.
    void Reset();

private:
    TVekoggetto *registered_ = nullptr;
    std::unique_ptr<TVekoggetto> owned_;
};

// The file names a picture dialog takes as they are (".gif", ".jpg", ".jpeg", ".wmf", case-blind); any other
// picture is converted first.
bool TakenAsIs(const std::string &fileName);

// A bitmap converted into a GIF or JPEG file in the document's temporary folder. The file belongs to this object:
// a new conversion or the end of the object deletes it, unless Release handed it over.
class TConvertedPicture {
public:
    explicit TConvertedPicture(TVekset &document) : document_(document) {}
    ~TConvertedPicture() { Discard(); }
    TConvertedPicture(const TConvertedPicture &) = delete;
    TConvertedPicture &operator=(const TConvertedPicture &) = delete;

    // Deletes the previous file, then writes Source under Name (its extension becomes ".gif" or ".jpg"; a name
    // already taken gets a unique one). False when the picture cannot be converted or written: no file is left.
    bool Convert(const QImage &source, const std::string &name, bool asGif, int quality, bool transparent);
    // The file, empty when there is none.
    const std::string &Path() const { return path_; }
    std::int64_t Size() const;
    // The converted picture as it was read back.
    const TPicture &Picture() const { return picture_; }
    void Discard();
    // Hands the file over: it is no longer deleted here.
    [[nodiscard]] std::string Release();

private:
    TVekset &document_;
    std::string path_;
    TPicture picture_;
};

// A file name with its extension replaced (or added).
std::string WithExtension(const std::string &name, const std::string &extension);
