// The RTF converter: its writing half (uVekrtfText.h) with pictures as metafiles and help topics' bitmap
// references, one RTF file for a list of pages or one page, the help project and contents files, and the reading
// half (RTF files and clipboard RTF as pages and transfer streams, uVektortfRead.h). Writer only.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "uVekexp.h"
#include "uVekrtfText.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QImage;

// A contents-file text without "=" and ">".
std::string StripCntChars(std::string_view s);
// Count bytes of Source as two lower-case hexadecimal digits each, a line break after every 32 bytes.
void HexDump(std::string_view source, std::string &dest, std::size_t count);
// A Windows metafile (no placeable header, no end record) drawing Image stretched over (0, 0, DestWidth,
// DestHeight) with one bitmap record; its header counts the three-word end record that the caller appends.
std::string StretchDibMetafile(const QImage &image, int destWidth, int destHeight);

class TVektortf : public TVekRtfText {
    Q_OBJECT
public:
    explicit TVektortf(QObject *owner = nullptr);
    ~TVektortf() override;

    // Help topics: pictures embedded rather than referred to.
    bool EmbedPictures = false;

    void ObjectToStream(plat::MemoryStream &source, plat::Stream &dest) override;
    void ExportPages(const std::vector<int> &pages) override;
    void ExportPage(int pageNumber) override;
    // RTF files as new pages: Mode 1 one page per "\page" or "\sect" piece, 0 one page per file. The number of
    // the first page made, -1 when none was.
    int ImportFiles(const std::vector<std::string> &files, std::uint8_t mode) override;
    // Clipboard RTF as a transfer stream; the empty stream when it is not RTF. Mode and StyleNumber are not read.
    void ImportStream(const std::string &source, plat::Stream &dest, std::uint8_t mode, int styleNumber) override;
    // An import splits long texts every so many paragraphs (0: never).
    int MaxParagraphs = 0;

    // The file one page exports to: the prefix and "index.rtf" for the cover page, else six hexadecimal digits.
    std::string RtfFileName(TVekoggetto *object) const;

    // A picture (or a picture on a page) as an embedded metafile; in help topics without EmbedPictures a bitmap
    // reference, the bitmap saved beside the topic file once per page body (PictureList: the pictures saved).
    std::string WritePicture(TVekoggetto &object, std::set<const TVekoggetto *> &pictureList) override;

    // A file of a help export beside its topic file: the topic file's path with Extension for its own (".HPJ" the
    // project, ".CNT" the contents, ".hlp" the compiled help).
    std::string HelpFile(std::string_view extension) const;
    // The help project and contents files; no contents file when the document has no contents tree.
    void WriteHelpProject(const std::string &fileName, const std::vector<int> &pages);
    void WriteHelpContents(const std::string &fileName, const std::vector<int> &pages);

    // Reported when the body being written grows beyond this many bytes.
    std::size_t SizeWarningBytes = 5000000;

private:
    std::string bitmapReference(TVekoggetto &object, std::set<const TVekoggetto *> &pictureList);
    // The bitmap file each picture of a help export was given (every picture of the book claims its name at
    // the first reference of an export).
    htmlout::KeptFileNames bitmapNames_;
    void nameBitmaps();
    std::string headerOrFooter(TVekoggetto *page, bool footer, int &current);
    void forgetBitmaps();
    void writeExport(const std::string &body);
};

// Installs RTF on the box clipboard: a copy offers the selection as RTF, a paste reads RTF (writer only).
void InstallRtfClipboard();
