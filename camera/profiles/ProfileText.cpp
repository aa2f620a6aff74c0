/*
 * Converts texts between the profile's code page bytes and Qt strings, and refuses typed letters
 * the code page lacks. AskProfileText runs the whole path: it asks, encodes through ProfileBytes,
 * and on failure shows the refusal and returns nothing. Names given by the computer go round the
 * code page as UTF-8, and IsLocalNameOption tells which options hold them.
 */
#include "camera/profiles/ProfileText.h"

#include <QStringDecoder>

#include <array>

namespace cam {

const plat::TextCodec &ProfileCodec()
{
    // Built on the first call and shared by the conversions here.
    static const plat::TextCodec codec(plat::kWesternCodePage);
    return codec;
}

QString ProfileText(std::string_view stored)
{
    return ProfileCodec().Decode(stored);
}

bool OlderUtf8Text(std::string_view stored)
{
    // Pure ASCII reads the same either way, so it is left to the code page.
    bool beyondAscii = false;
    for (const char c : stored)
        beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
    if (!beyondAscii)
        return false;
    // Stateless makes a sequence cut off at the end count as an error: a lone E9, "é" in
    // Windows-1252, is not taken for UTF-8, while C3 A9 is.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(stored.data(), static_cast<qsizetype>(stored.size())));
    if (utf8.hasError())
        return false;
    // The bytes C2 80 are well-formed UTF-8 but decode to the control character U+0080, so they
    // are read as the code page's "Â€" instead.
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80 && ch.unicode() <= 0x9f)
            return false;
    return true;
}

QString ProfileTextOrOlderUtf8(std::string_view stored)
{
    return OlderUtf8Text(stored) ? QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size()))
                                 : ProfileText(stored);
}

plat::CodePageText ProfileBytes(const QString &text)
{
    return ProfileCodec().Encode(text);
}

std::string ProfileRefusal(std::string_view holder, const QString &lacking)
{
    return ProfileCodec().Refusal(holder, lacking);
}

void ShowLettersRefused(const QString &lacking, std::string_view outcome, std::string_view holder)
{
    // The letters are named as they were typed: the words are UTF-8.
    plat::prompter().message({.text = ProfileRefusal(holder, lacking) + " " + std::string(outcome),
                              .icon = plat::MsgIcon::Warning,
                              .utf8 = true});
}

std::optional<std::string> AskProfileText(plat::InputRequest request, std::string_view holder)
{
    // The answer then comes back as UTF-8, which fromStdString expects below.
    request.utf8 = true;
    const std::optional<std::string> typed = plat::prompter().input(request);
    if (!typed)
        return std::nullopt;
    plat::CodePageText kept = ProfileBytes(QString::fromStdString(*typed));
    if (!kept.ok()) {
        // The caller gets the same empty result as for Cancel, so the user has to be told here.
        ShowLettersRefused(kept.lacking, "Nothing was changed.", holder);
        return std::nullopt;
    }
    return std::move(kept.bytes);
}

QString LocalNameText(std::string_view stored)
{
    return QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size()));
}

std::string LocalName(const QString &name)
{
    return name.toStdString();
}

// The comparison is exact, case included; an option not listed counts as a text of the code page.
bool IsLocalNameOption(std::string_view option)
{
    // The picture and movie files and their folders (the extension is part of every saved file's name), and the
    // names the system gives the capture device and the dial-up connection.
    static constexpr std::array<std::string_view, 8> kNames = {"GrabFolder", "NetworkDriveFolder", "GrabFileName",
                                                               "StreamFile", "FrameFile",          "DefaultFileExt",
                                                               "DeviceName", "RasConnection"};
    for (std::string_view n : kNames)
        if (n == option)
            return true;
    return false;
}

} // namespace cam
