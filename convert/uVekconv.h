// The base of every format converter (plain text, RTF, HTML): linked to one document, it turns a selection's
// tagged text into its format, exports pages to files, imports files as new pages and turns foreign data into a
// transfer stream a box inserts. Export paths are local paths; "\" in a stored path turns into "/".
#pragma once

#include "document/ProtectedOutput.h"
#include "platform/ByteStream.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TVekoggetto;
class TVekset;
class TVektesto;
class TVekundoIndiciList;

// Progress of a long conversion: page or file index, list size, and the phase (1 page lists and text imports,
// 2 RTF import, 4 RTF paste, 10 RTF page building).
using TMyExpProgressEvent = std::function<void(QObject *sender, int pag, int tot, int phase)>;

// Whether bytes are well-formed UTF-8 holding at least one character beyond ASCII (how a file that names no
// charset shows it is UTF-8).
bool IsUtf8WithHighChars(std::string_view bytes);
// The text of a file that names no charset: UTF-8 when it starts with the byte-order mark or its bytes are UTF-8
// beyond ASCII, else single bytes in CodePage (the book's).
QString ImportedText(std::string_view bytes, int codePage);

class TVekconv : public QObject {
    Q_OBJECT
public:
    explicit TVekconv(QObject *owner = nullptr);
    ~TVekconv() override;

    TVekset *LinkedVekset = nullptr;
    // The file ExportPages and ExportPage write, and the folder of the files written beside it.
    std::string ExportFileName;
    std::string ExportPath;
    TMyExpProgressEvent OnExpProgress;
    std::uint16_t Language = 0;

    // The page being converted (its page-local identifiers resolve through it) and the control registry of the
    // box whose selection is converted (identifiers with high byte 0xFF).
    TVektesto *CurrentPage = nullptr;
    const TVekundoIndiciList *ControlIndexList = nullptr;
    // The file-name prefix of exported files; empty: the document's own.
    std::string ExpPrefixOverride;
    // Set while a selection or foreign data is converted: no file, no objects registered, no document info.
    bool ClipboardMode = false;
    // What every page an import makes starts with.
    TVekoggetto *ImportBackground = nullptr;
    std::uint32_t ImportPageColor = 0xFFFFFF;
    // Whether the export may write the words of a protected page (the caller asks the author for its password, see
    // document/ProtectedOutput.h). Unset, no protected page is written: neither its words nor its encoded bytes.
    std::function<bool(TVekoggetto &page)> MayWriteProtected;

    // Source: tagged text ending in a zero byte, as a box writes a selection; Dest receives the conversion.
    virtual void ObjectToStream(plat::MemoryStream &source, plat::Stream &dest) = 0;
    virtual void ExportPages(const std::vector<int> &pages) = 0;
    virtual void ExportPage(int pageNumber) = 0;
    // The number of the first page made, -1 when none was.
    virtual int ImportFiles(const std::vector<std::string> &files, std::uint8_t mode) = 0;
    // Foreign data (zero-terminated text, or RTF) as a transfer stream.
    virtual void ImportStream(const std::string &source, plat::Stream &dest, std::uint8_t mode, int styleNumber) = 0;

    // Text an import brings in from outside goes into the book's code page. The letters the book cannot hold (each
    // once, in the order met) and how many were met: each stands as "?" in the page, and the import's report names
    // them. ForgetLacking empties both before an import.
    QString LackingLetters;
    int LackingCount = 0;
    void ForgetLacking();
    // Text in the book's code page; a letter it lacks becomes "?" and is counted in LackingLetters.
    std::string BookText(const QString &text);
    // A character in the book's code page, or "?" counted as lacking.
    char BookChar(char32_t ch);
    // Before an import fills a new book (never saved, unchanged, no character set): when the Western code page
    // cannot hold Text's letters and another one can, the book takes that one (a Cyrillic page gives
    // windows-1251); where none holds them all, the one keeping the most (a Russian page quoting "café" gives
    // windows-1251, the report naming "é"). True when the book's character set changed.
    bool AdoptCodePageFor(const QString &text);
    // Styles an import kept under another name, the book lacking letters of their own: the name read and the name
    // kept, as the book shows it; and those letters, each once in the order met. ForgetLacking empties them too.
    struct RenamedStyle {
        QString Read, Kept;
    };
    std::vector<RenamedStyle> RenamedStyles;
    QString StyleNameLetters;
    void NoteRenamedStyle(const QString &read, const QString &lacking, const QString &kept);
    // Whether the import may still choose the book's code page (what AdoptCodePageFor would weigh text for).
    bool MayChooseCodePage() const { return mayChooseCodePage_; }
    // The import's report on letters left out of its text and style names, in the words every holder of text uses;
    // empty when none was.
    std::string LackingReport() const;

    // Makes and registers the page an import fills, with the import's background.
    TVektesto *NewImportPage();
    // The object an identifier of the converted text names: page-local through CurrentPage, 0xFF through the
    // control registry, others through the document; nil for none.
    TVekoggetto *ResolveId(std::int32_t id) const;
    // ExportFileName as a local path.
    std::string LocalExportFileName() const;
    // Whether an export writes Object: anything but a protected page, and a protected page MayWriteProtected lets
    // out (its text then plain). A page left out gets no file, no part of a file, no place in a list.
    bool MayWrite(TVekoggetto &object) const;

protected:
    void Progress(int pag, int tot, int phase);

private:
    std::chrono::steady_clock::time_point repainted_{}; // when Progress last let the window repaint
    bool mayChooseCodePage_ = false; // the import fills a new book whose letters have not been met yet
};

// One export's word on protected pages: while it lives, the converters write the protected pages whose password
// the author gives when asked (once per password); afterwards they write none again.
class TProtectedExport {
public:
    explicit TProtectedExport(std::vector<TVekconv *> converters);
    ~TProtectedExport();
    TProtectedExport(const TProtectedExport &) = delete;
    TProtectedExport &operator=(const TProtectedExport &) = delete;

private:
    TProtectedOutput output_{TProtectedOutput::Use::Export};
    std::vector<TVekconv *> converters_;
};
