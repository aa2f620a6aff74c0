// The system clipboard with the writer's own formats: a byte stream put on it or read from it under a format,
// and pictures read from it. Several formats of one copy go on together between Open and Close. The private
// formats are MIME types of their own, so text copied in one running writer pastes in another.
#pragma once

#include "platform/Services.h"

#include <QImage>
#include <memory>
#include <string>

class QMimeData;

// The registered formats, in the order they are registered.
inline constexpr const char *ObjectsClipFormat = "application/x-pellio30-objects"; // "Pellio30 objects"
inline constexpr const char *PictureClipFormat = "application/x-pellio30-picture"; // "Pellio30 picture"
inline constexpr const char *ZoneClipFormat = "application/x-pellio30-zone";       // "Pellio30 zone"
inline constexpr const char *RtfClipFormat = "text/rtf";                           // "Rich Text Format"
inline constexpr const char *RtfAltClipFormat = "application/rtf";                 // the same, as some programs name it
inline constexpr const char *LibraryPictureClipFormat = "image/png";               // the picture format
inline constexpr const char *TextClipFormat = "text/plain";

class TOxClipboard : public plat::Service {
public:
    TOxClipboard();
    ~TOxClipboard() override;

    // Formats put between Open and Close go on the clipboard together at Close; a format put outside replaces
    // what the clipboard held.
    void Open();
    void Close();
    // Puts the bytes under Format.
    void SetStream(const char *format, const std::string &bytes);
    // A picture: its PNG bytes under the class library's picture format, and the image itself, which programs of
    // the window system take in any picture format they ask for.
    void SetPicture(const QImage &picture);
    // Plain text: engine text of a code page in (CodePages.h), UTF-8 on the clipboard.
    void SetText(const std::string &text, int codePage = 1252);
    // The bytes under Format (as many as the clipboard holds); 0 and nothing read when it holds no such data.
    std::size_t GetStream(const char *format, std::string &bytes) const;
    bool HasFormat(const char *format) const;
    // The clipboard's plain text; empty when it holds none.
    QString GetText() const;
    // The first picture the clipboard holds (a vector picture is not taken); False when there is none.
    bool GetPicture(QImage &picture) const;
    // The picture under Format; False when the clipboard holds none in that format.
    bool GetPictureAs(QImage &picture, const char *format) const;

private:
    std::unique_ptr<QMimeData> pending_;
    int opened_ = 0;
};

// The program's clipboard.
TOxClipboard &OxClipboard();
