// The plain-text converter: a page's tagged text as plain text (paragraphs ended by CR LF, table cells by TAB and
// rows by CR LF), text files imported as pages of one paragraph per line, and clipboard text as a transfer stream.
// The objects of a raw-HTML text travel as reference codes ("!RefI:" and the object's identifier, ...).
#pragma once

#include "document/VekPlainText.h"
#include "platform/Services.h"
#include "uVekconv.h"

#include <memory>

class TVektoTxt : public TVekconv {
    Q_OBJECT
public:
    explicit TVektoTxt(QObject *owner = nullptr);

    void ObjectToStream(plat::MemoryStream &source, plat::Stream &dest) override;
    void ExportPages(const std::vector<int> &pages) override;
    void ExportPage(int pageNumber) override;
    int ImportFiles(const std::vector<std::string> &files, std::uint8_t mode) override;
    // Mode 0: plain text in paragraph style StyleNumber; mode 1 (a raw-HTML box): code in the style "Code", with
    // reference codes turned back into objects. The reader shows "ko" and writes nothing.
    void ImportStream(const std::string &source, plat::Stream &dest, std::uint8_t mode, int styleNumber) override;

    // The plain text of a tagged text (scanned from its first "<" to its zero byte or end).
    void WritePageText(const plat::MemoryStream &text, plat::Stream &dest);
    std::string PageText(const std::string &tagged);
};

// What the writer adds: turning clipboard text into a transfer stream (unset in the reader).
struct TextImportHooks : plat::Service {
    std::function<void(TVektoTxt &converter, const std::string &source, plat::Stream &dest, std::uint8_t mode,
                       int styleNumber)>
        ImportStream;
};
TextImportHooks &TextImport();
