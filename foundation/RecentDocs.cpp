#include "foundation/RecentDocs.h"

#include "foundation/ProgramSwitches.h"
#include "platform/ReplacingFile.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// The first child of Parent named Tag whose attribute Name is Value (any when Name is empty); made when missing.
// The document's XML declaration names UTF-8, or no encoding (which means UTF-8).
bool declaresUtf8(const QDomDocument &doc)
{
    const QDomProcessingInstruction declaration = doc.firstChild().toProcessingInstruction();
    if (declaration.isNull() || declaration.target() != "xml")
        return true;
    static const QRegularExpression encoding(R"(encoding\s*=\s*["']([^"']*)["'])");
    const QRegularExpressionMatch m = encoding.match(declaration.data());
    return !m.hasMatch() || m.captured(1).compare("UTF-8", Qt::CaseInsensitive) == 0;
}

// A list any program of the user writes: one nested deeper than a list of bookmarks is, or larger than a list of
// recent files grows, is not taken in (the document model and its writer recurse once per level, and hold the
// whole list many times over), and is left alone as one we cannot read.
constexpr qint64 kMaxListBytes = 8 << 20;
constexpr int kMaxListDepth = 32;

bool withinBounds(const QByteArray &bytes)
{
    if (bytes.size() > kMaxListBytes)
        return false;
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxListDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return true;
}

QDomElement childOf(QDomDocument &doc, QDomElement parent, const QString &tag, const QString &name = {},
                    const QString &value = {})
{
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        if (name.isEmpty() || e.attribute(name) == value)
            return e;
    QDomElement made = doc.createElement(tag);
    if (!name.isEmpty())
        made.setAttribute(name, value);
    parent.appendChild(made);
    return made;
}

} // namespace

std::string RecentDocsFile()
{
    return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/recently-used.xbel")
        .toStdString();
}

bool AddToRecentDocs(const std::string &fileName)
{
    if (fileName.empty())
        return false;
    const QString path = QFileInfo(QString::fromStdString(fileName)).absoluteFilePath();
    const QString href = QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    const QString list = QString::fromStdString(RecentDocsFile());

    QDomDocument doc;
    if (QFile in(list); in.exists()) {
        // A list we cannot read is left as it is rather than replaced by ours alone.
        if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxListBytes)
            return false;
        const QByteArray bytes = in.read(kMaxListBytes + 1);
        if (!withinBounds(bytes) || !doc.setContent(bytes) || doc.documentElement().tagName() != "xbel")
            return false;
        // We write UTF-8 under the declaration as read: a list declared in another encoding would be read with
        // its other programs' entries garbled and written back so, under a declaration that no longer holds.
        if (!declaresUtf8(doc))
            return false;
    } else {
        doc.appendChild(doc.createProcessingInstruction("xml", R"(version="1.0" encoding="UTF-8")"));
        QDomElement root = doc.createElement("xbel");
        root.setAttribute("version", "1.0");
        root.setAttribute("xmlns:bookmark", "http://www.freedesktop.org/standards/desktop-bookmarks");
        root.setAttribute("xmlns:mime", "http://www.freedesktop.org/standards/shared-mime-info");
        doc.appendChild(root);
    }

    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QDomElement root = doc.documentElement();
    QDomElement bookmark = childOf(doc, root, "bookmark", "href", href);
    if (!bookmark.hasAttribute("added"))
        bookmark.setAttribute("added", now);
    bookmark.setAttribute("modified", now);
    bookmark.setAttribute("visited", now);
    QDomElement metadata = childOf(doc, childOf(doc, bookmark, "info"), "metadata", "owner", "http://freedesktop.org");
    QDomElement mime = childOf(doc, metadata, "mime:mime-type");
    if (!mime.hasAttribute("type"))
        mime.setAttribute("type", QMimeDatabase().mimeTypeForFile(path).name());
    const QString program = QString::fromStdString(Identity().program);
    QDomElement app =
        childOf(doc, childOf(doc, metadata, "bookmark:applications"), "bookmark:application", "name", program);
    app.setAttribute("exec", "'" + program + " %u'");
    app.setAttribute("modified", now);
    app.setAttribute("count", app.attribute("count").toInt() + 1);

    // The reader takes some bytes XML does not allow (a zero byte in a processing instruction) and the writer
    // puts them back: a list that would not read again is not written.
    const QByteArray text = doc.toByteArray(2);
    if (QDomDocument again; !again.setContent(text))
        return false;
    try {
        QDir().mkpath(QFileInfo(list).absolutePath());
        plat::replaceFileWith(list.toStdString(), text.toStdString(), {.createMode = 0600});
    } catch (const std::exception &) {
        return false;
    }
    return true;
}
