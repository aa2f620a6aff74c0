#include "camera/profiles/ProfileText.h"

#include <array>

namespace cam {

const plat::TextCodec &ProfileCodec()
{
    static const plat::TextCodec codec(plat::kWesternCodePage);
    return codec;
}

QString ProfileText(std::string_view stored)
{
    return ProfileCodec().Decode(stored);
}

plat::CodePageText ProfileBytes(const QString &text)
{
    return ProfileCodec().Encode(text);
}

std::string ProfileRefusal(std::string_view holder, const QString &lacking)
{
    return ProfileCodec().Refusal(holder, lacking);
}

QString LocalNameText(std::string_view stored)
{
    return QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size()));
}

std::string LocalName(const QString &name)
{
    return name.toStdString();
}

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
