// The picture of a picture object: a picture loaded by file name (the object's depacked file), whether it covers
// what lies beneath it, and its place on the clipboard; an object's decoded picture; and the transfer stream that
// carries a picture or a picture on a page to the clipboard. All of it needs Qt's GUI module: the `document`
// library defines it, and a program that links `document_core` alone cannot call it.
#pragma once

#include "foundation/Picture.h"

#include <memory>
#include <string>

namespace plat {
class Stream;
}
class TVekoggetto;

class TVekpicture : public TPicture {
public:
    const std::string &ImageNameL() const { return imageNameL_; }
    // Loads the file (nothing when the name is the current one; an empty name empties the picture). A file that
    // cannot be read or decoded, or would hold more than Allowance (when not negative, TPicture::LoadFromFile),
    // leaves the picture empty with the reason (Refusal) and the name cleared.
    void SetImageNameL(const std::string &name, long long allowance = -1);
    // False for a metafile and for a GIF whose first frame is transparent; True otherwise and when empty.
    bool IsOpaque() const;
    // Puts the picture on the program's clipboard, when it holds a graphic.
    void CopyToClipboard() const;

private:
    std::string imageNameL_;
};

// The decoded picture of a picture (5), from the document's cache or decoded now and cached (its size is recorded);
// the pictures of a document hold at most its PictureBudget together: one that would pass it is cached refused, so
// it shows the placeholder and its reason is told once;
// for a picture on a page (16) its own picture, else its picture object's. Nil for other kinds and when the data
// cannot be depacked. Displays keep their share: the cache may drop the picture meanwhile.
std::shared_ptr<TVekpicture> ObjectPicture(TVekoggetto &object);
// A picture on a page: the picture of its mouse-over picture object (record 9); nil otherwise.
std::shared_ptr<TVekpicture> ObjectMouseOverPicture(TVekoggetto &object);
// Whether the object's picture covers everything beneath it; True without picture.
bool IsOpaqueObject(TVekoggetto &object);
// A picture or a picture on a page goes on the clipboard: the transfer stream under "Pellio30 picture" and the
// picture itself, together. Other kinds: an error box, and False.
bool CopyObjectToClipboard(TVekoggetto &object);

// A picture on a page without picture object shows a picture of its own, loaded from a file; copies of it name
// that file in their "externalfile" attribute. RecordExternalFile writes the attribute when the image has such a
// picture. LoadExternalFile gives an image without picture object the picture of the file its attribute names, and
// its size as the image's natural and displayed size; only a picture file of the document's own temporary folder
// is read (the attribute may come from outside, with a pasted stream), and False tells that nothing changed.
void RecordExternalFile(TVekoggetto &image);
bool LoadExternalFile(TVekoggetto &image);

// The transfer stream (version 3) of a picture (5) or picture on a page (16): the links its click zones lead to,
// the pictures it shows, the picture on a page itself and the text "<Z S0 ><$FF000001>".
void WritePictureClipboardData(plat::Stream &out, TVekoggetto &object);
