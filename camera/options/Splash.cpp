#include "camera/options/Splash.h"

#include "platform/FileIdentity.h"
#include "platform/Win1252.h"

#include <QStringDecoder>

namespace cam {

std::string AboutLabelText(const std::string &applicationTitle)
{
    return applicationTitle + ".0.0\nPublishes your camera's pictures on the web.\nCopyright Brindle Software, "
                              "made by the Corvane project.";
}

std::optional<std::string> LoadLicenseText(const std::string &folder)
{
    std::string why;
    const std::optional<std::string> read = plat::readFileWithin(folder + kLicenseFileName, kLicenseTextLimit, why);
    if (!read)
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromStdString(*read);
    // Stateless: a file cut inside a character is no UTF-8, where a decoder kept for more input would drop its
    // last bytes without an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Memo text is UTF-8 here, so the view shows it as it is.
    if (!utf8.hasError())
        return text.toStdString();
    return plat::cp1252ToUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace cam
