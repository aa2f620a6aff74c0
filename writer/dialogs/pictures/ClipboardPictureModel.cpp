/*
 * Turns the clipboard's picture, or a source file, into a file ready to be taken into the
 * document. Each change of a setting calls prepare(), which drops the last result and makes a new
 * one. tempFile_ names that result, and while it is empty Ok() refuses. Bitmaps go through
 * converted_, while a metafile's bytes are written unchanged to a file kept in metafile_. Ok()
 * hands the result on and Close() discards it.
 */
#include "writer/dialogs/pictures/ClipboardPictureModel.h"

#include "foundation/uAImage.h"
#include "write/VeksetEditor.h"

#include <QMimeData>

#include <filesystem>

// A format the clipboard does not offer gives empty bytes, or a null bitmap.
TClipPicture TClipPicture::From(const QMimeData &data)
{
    TClipPicture clip;
    if (data.hasImage())
        clip.Bitmap = qvariant_cast<QImage>(data.imageData());
    clip.Emf = data.data(EmfFormat);
    clip.Wmf = data.data(WmfFormat);
    return clip;
}

// A source file is taken as a bitmap; otherwise WMF goes before EMF when both are offered, and a
// bitmap comes last.
void TFimgFromClipModel::Show()
{
    if (!SourceFile.empty())
        Chosen = Format::Bitmap;
    else if (WmfEnabled())
        Chosen = Format::Wmf;
    else if (EmfEnabled())
        Chosen = Format::Emf;
    else
        Chosen = Format::Bitmap;
    prepare();
}

void TFimgFromClipModel::SetFormat(Format format)
{
    // A format that is not available is ignored and the present choice stays.
    if ((format == Format::Emf && !EmfEnabled()) || (format == Format::Wmf && !WmfEnabled()))
        return;
    Chosen = format;
    prepare();
}

void TFimgFromClipModel::SetAsGif(bool asGif)
{
    AsGif = asGif;
    prepare();
}

void TFimgFromClipModel::SetQuality(int quality)
{
    // 150 becomes 100 and -5 becomes 0.
    Quality = std::clamp(quality, 0, 100);
    prepare();
}

void TFimgFromClipModel::SetTransparent(bool on)
{
    Transparent = on;
    prepare();
}

std::int64_t TFimgFromClipModel::ToSize() const
{
    return tempFile_.empty() ? 0 : FileSizeOf(tempFile_);
}

void TFimgFromClipModel::dropMetafile()
{
    if (!metafile_.empty()) {
        std::error_code ec;
        // With an error code the removal does not throw; the path is forgotten even if the file
        // could not be removed.
        std::filesystem::remove(metafile_, ec);
        metafile_.clear();
    }
}

void TFimgFromClipModel::prepare()
{
    // Everything is emptied first, so that each early return below leaves no result for Ok() to
    // take.
    converted_.Discard();
    dropMetafile();
    tempFile_.clear();
    source_.Clear();
    fromSize_ = 0;
    if (Chosen == Format::Bitmap) {
        try {
            if (!SourceFile.empty())
                source_.LoadFromFile(SourceFile);
            else if (!Clip.Bitmap.isNull())
                source_.AssignImage(Clip.Bitmap);
        } catch (const TPictureError &) {
            return; // nothing usable: the dialog stays empty
        }
        if (source_.Image().isNull())
            return;
        // Transparency is passed on only for a GIF, whatever the setting says.
        if (converted_.Convert(source_.Image(), "tmpclip.pip", AsGif, Quality, AsGif && Transparent))
            tempFile_ = converted_.Path();
        // Without a metafile's size, two bytes a pixel are counted: 640 by 480 gives 614400. The
        // cast comes before multiplying, so a large picture does not overflow an int.
        fromSize_ =
            metafileBytes_ > 0 ? metafileBytes_ : static_cast<std::int64_t>(source_.Width()) * source_.Height() * 2;
        return;
    }
    const bool emf = Chosen == Format::Emf;
    const QByteArray &bytes = emf ? Clip.Emf : Clip.Wmf;
    const std::string path = doc_.PrivateFolder().TempFileName(emf ? "tmpClip.emf" : "tmpClip.wmf");
    try {
        WritePictureFile(path, bytes.toStdString());
    } catch (const TPictureError &) {
        return;
    }
    // Noted before loading, so that the file is removed later even when it cannot be shown.
    metafile_ = path;
    tempFile_ = path;
    metafileBytes_ = FileSizeOf(path);
    try {
        source_.LoadFromFile(path);
    } catch (const TPictureError &) {
        source_.Clear(); // shown as nothing; the file itself is still taken
    }
}

bool TFimgFromClipModel::Ok()
{
    if (tempFile_.empty())
        return false;
    // For a source file no object is made: SourceFile now names the converted file, which is
    // released so that a later Discard leaves it alone.
    if (!SourceFile.empty()) {
        SourceFile = converted_.Release();
        tempFile_.clear();
        return true;
    }
    const bool metafile = Chosen != Format::Bitmap;
    // A metafile gives no size of its own here: it takes the size of the bitmap the clipboard offers with it.
    const int width = metafile ? Clip.Bitmap.width() : Converted().Width();
    const int height = metafile ? Clip.Bitmap.height() : Converted().Height();
    // A metafile is always passed as transparent, a bitmap only as a GIF with the setting on.
    const bool transparent = metafile || (AsGif && Transparent);
    // The height goes before the width here.
    ClipImage = TImageChoice::Of(TVeksetEditor(doc_).NewImageObject(tempFile_, transparent, height, width));
    return static_cast<bool>(ClipImage);
}

void TFimgFromClipModel::Close()
{
    converted_.Discard();
    dropMetafile();
    tempFile_.clear();
}
