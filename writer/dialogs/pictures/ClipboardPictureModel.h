// The clipboard picture dialog's logic: a picture from the clipboard (a bitmap converted to GIF or JPEG, or a
// WMF or EMF metafile kept as it is), or a bitmap file an outside editor wrote, turned into a file in the
// document's temporary folder. Widget-free; the window is TFimgFromClip (ClipboardPictureView.h).
#pragma once

#include "writer/dialogs/pictures/PictureChoice.h"

#include <QByteArray>
#include <QImage>

#include <string>

class QMimeData;

// What the clipboard offers of a picture.
struct TClipPicture {
    static constexpr const char *EmfFormat = "image/x-emf";
    static constexpr const char *WmfFormat = "image/x-wmf";
    QImage Bitmap;
    QByteArray Emf, Wmf;
    static TClipPicture From(const QMimeData &data);
};

class TFimgFromClipModel {
public:
    enum class Format { Emf, Wmf, Bitmap };
    static constexpr int DefaultQuality = 25;
    // A metafile larger than this is flagged: many browsers do not show it well.
    static constexpr std::int64_t LargeMetafile = 100000;

    explicit TFimgFromClipModel(TVekset &document) : doc_(document), converted_(document) {}
    ~TFimgFromClipModel() { Close(); }
    TFimgFromClipModel(const TFimgFromClipModel &) = delete;
    TFimgFromClipModel &operator=(const TFimgFromClipModel &) = delete;

    // ---- inputs and outputs
    TClipPicture Clip;
    std::string SourceFile; // a bitmap file to convert instead of the clipboard; after OK the converted file
    TImageChoice ClipImage; // the clipboard's: the new picture after OK

    Format Chosen = Format::Bitmap;
    bool AsGif = true;
    int Quality = DefaultQuality;
    bool Transparent = false;

    bool EmfEnabled() const { return SourceFile.empty() && !Clip.Emf.isEmpty(); }
    bool WmfEnabled() const { return SourceFile.empty() && !Clip.Wmf.isEmpty(); }
    bool FormatBarVisible() const { return EmfEnabled() || WmfEnabled(); }
    bool ImportPanelVisible() const { return Chosen == Format::Bitmap; }
    bool QualityEnabled() const { return ImportPanelVisible() && !AsGif; }
    bool TransparentEnabled() const { return ImportPanelVisible() && AsGif; }
    // The tab's caption: "Plugin" for a file, "From clipboard" otherwise.
    std::string TabCaption() const { return SourceFile.empty() ? "From clipboard" : "Plugin"; }

    // Chooses the way (a metafile when offered, WMF first) and prepares the picture.
    void Show();
    void SetFormat(Format format);
    void SetAsGif(bool asGif);
    void SetQuality(int quality);
    void SetTransparent(bool on);

    // The file the picture is in now (empty when it could not be prepared).
    const std::string &TempFile() const { return tempFile_; }
    std::int64_t FromSize() const { return fromSize_; }
    std::int64_t ToSize() const;
    // The metafile's size, and whether it is large enough to be flagged.
    std::int64_t MetafileBytes() const { return metafileBytes_; }
    bool MetafileLarge() const { return metafileBytes_ > LargeMetafile; }
    // The source and the converted pictures.
    const TPicture &Source() const { return source_; }
    const TPicture &Converted() const { return converted_.Picture(); }

    // The clipboard: a new picture of the file; a source file: SourceFile names the converted file, which is
    // kept. False when nothing was prepared.
    bool Ok();
    // Deletes the temporary file unless it was handed over.
    void Close();

private:
    void prepare();
    void dropMetafile();
    TVekset &doc_;
    TConvertedPicture converted_;
    TPicture source_;
    std::string tempFile_;
    std::string metafile_; // a saved metafile, ours until handed over
    std::int64_t fromSize_ = 0;
    std::int64_t metafileBytes_ = 0;
};
