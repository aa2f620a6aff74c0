#include "foundation/RecentDocs.h"

#include "foundation/ProgramSwitches.h"
#include "platform/FileIdentity.h"
#include "platform/ReplacingFile.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The list is shared by every program of the user. It is read as a stream and rewritten by splicing our one entry
// into its own bytes, so other programs' entries come back byte for byte and a rewrite grows the file by no more
// than what our entry grew. A list larger than a desktop lets it grow, or nested deeper than a list of bookmarks
// is, is left alone as one we cannot read; the file is never written past the same size.
constexpr qint64 kMaxListBytes = 8 << 20;
constexpr int kMaxListDepth = 32;
// Our own entry is taken in as a tree to bring it up to date; a desktop's entry is a few hundred bytes.
constexpr qsizetype kMaxEntryBytes = 64 << 10;
constexpr qsizetype kReadPiece = 64 << 10;

const QByteArray kEmptyList = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
</xbel>
)";

// Where a top-level bookmark lies in the list's bytes, from its "<" to just after its last ">".
struct Entry {
    qsizetype begin = 0, end = 0;
    QString visited;
};

struct ListShape {
    std::optional<Entry> ours;  // the first bookmark of our document
    std::vector<Entry> ownOnly; // bookmarks no other program uses: room is made from these, oldest first
    qsizetype rootEnd = -1;     // where "</xbel>" begins, or the "/>" of an empty root
    bool emptyRoot = false;
};

// The reader counts UTF-16 units of the decoded text after any byte-order mark; the list is rewritten in its own
// UTF-8 bytes. Offsets are asked for in increasing order, each just after a tag's ">".
class ByteOffsets {
public:
    explicit ByteOffsets(const QByteArray &bytes) : bytes_(bytes), byte_(bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0) {}
    qsizetype at(qint64 units)
    {
        while (units_ < units && byte_ < bytes_.size()) {
            const auto c = static_cast<unsigned char>(bytes_[byte_++]);
            if ((c & 0xC0) != 0x80)
                units_ += c >= 0xF0 ? 2 : 1;
        }
        while (byte_ < bytes_.size() && (static_cast<unsigned char>(bytes_[byte_]) & 0xC0) == 0x80)
            ++byte_;
        return byte_;
    }

private:
    const QByteArray &bytes_;
    qsizetype byte_;
    qint64 units_ = 0;
};

// Bytes XML does not allow anywhere: the reader lets some through (a zero byte in a processing instruction), and a
// list holding them is not one the desktop's other readers take.
bool holdsForbiddenBytes(const QByteArray &bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
}

// Reads the list once as a stream, keeping only where its entries lie. Nothing when it is not a list we can
// rewrite in place: not well formed, not UTF-8 (we write UTF-8 under the declaration as read), declaring entities
// (their text would not be what the bytes say), too deep, or not an xbel list.
std::optional<ListShape> shapeOf(const QByteArray &bytes, const QString &href, const QString &program)
{
    if (holdsForbiddenBytes(bytes) || !QByteArrayView(bytes).isValidUtf8())
        return {};
    // Fed a piece at a time: the reader decodes all it is given at once, to twice the size of the bytes.
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false); // the desktop's own readers take an undeclared prefix too
    qsizetype fed = 0;
    const auto feed = [&] {
        const qsizetype piece = std::min<qsizetype>(kReadPiece, bytes.size() - fed);
        reader.addData(QByteArray::fromRawData(bytes.constData() + fed, piece));
        fed += piece;
    };
    feed();
    ByteOffsets offsets(bytes);
    ListShape shape;
    int depth = 0;
    std::optional<Entry> entry;
    QString entryHref;
    bool ourUse = false, otherUse = false;
    qsizetype rootOpened = -1;
    const auto tagStart = [&](qsizetype end) { return bytes.lastIndexOf('<', end - 1); }; // "<" is never in a value
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < bytes.size()) {
            feed();
            continue;
        }
        if (reader.atEnd())
            break;
        switch (token) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentEncoding().isEmpty() &&
                reader.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                return {};
            break;
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty())
                return {};
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxListDepth || (depth == 1 && reader.qualifiedName() != QLatin1String("xbel")))
                return {};
            if (depth == 1)
                rootOpened = offsets.at(reader.characterOffset());
            if (depth == 2 && reader.qualifiedName() == QLatin1String("bookmark")) {
                entry = Entry{tagStart(offsets.at(reader.characterOffset())), 0,
                              reader.attributes().value("visited").toString()};
                if (entry->begin < 0)
                    return {};
                entryHref = reader.attributes().value("href").toString();
                ourUse = otherUse = false;
            } else if (entry && reader.qualifiedName() == QLatin1String("bookmark:application")) {
                (reader.attributes().value("name") == program ? ourUse : otherUse) = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2 && entry) {
                entry->end = offsets.at(reader.characterOffset());
                if (!QByteArrayView(bytes).sliced(entry->begin).startsWith("<bookmark") || bytes[entry->end - 1] != '>')
                    return {};
                if (!shape.ours && entryHref == href)
                    shape.ours = entry;
                else if (ourUse && !otherUse)
                    shape.ownOnly.push_back(*entry);
                entry.reset();
            } else if (depth == 1) {
                const qsizetype end = offsets.at(reader.characterOffset());
                shape.emptyRoot = end == rootOpened;
                shape.rootEnd = shape.emptyRoot ? end - 2 : tagStart(end);
                if (shape.rootEnd < 0 ||
                    !QByteArrayView(bytes).sliced(shape.rootEnd).startsWith(shape.emptyRoot ? "/>" : "</xbel"))
                    return {};
            }
            --depth;
            break;
        default: break;
        }
    }
    if (reader.hasError() || shape.rootEnd < 0)
        return {};
    return shape;
}

// The first child of Parent named Tag whose attribute Name is Value (any when Name is empty); made when missing.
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

// Our document's bookmark brought up to date, other programs' uses of the same document kept; written on one line
// so that writing it again only moves its times and count. Empty when the one read is not a bookmark we can read.
QByteArray updatedEntry(const QByteArray &read, const QString &path, const QString &href)
{
    QDomDocument doc;
    if (read.isEmpty()) {
        QDomElement made = doc.createElement("bookmark");
        made.setAttribute("href", href);
        doc.appendChild(made);
    } else if (read.size() > kMaxEntryBytes || !doc.setContent(read) ||
               doc.documentElement().attribute("href") != href) {
        return {};
    }
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QDomElement bookmark = doc.documentElement();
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
    return doc.toByteArray(-1);
}

// A piece of the list replaced by other bytes.
struct Splice {
    qsizetype begin, end;
    QByteArray with;
};

// An entry taken out goes with the indentation and line break before it.
qsizetype withLeadingBlank(const QByteArray &bytes, qsizetype begin)
{
    while (begin > 0 && (bytes[begin - 1] == ' ' || bytes[begin - 1] == '\t'))
        --begin;
    if (begin > 0 && bytes[begin - 1] == '\n')
        --begin;
    if (begin > 0 && bytes[begin - 1] == '\r')
        --begin;
    return begin;
}

// The list with our entry in it, within the size bound: when it would pass the bound, the bookmarks only this
// program uses go first, the least recently visited first. Nothing when no room can be made so.
std::optional<QByteArray> rewritten(const QByteArray &bytes, const ListShape &shape, const QByteArray &entry)
{
    // A new entry gets a line of its own, ended as the list's lines are.
    const QByteArray eol = QByteArrayView(bytes).first(shape.rootEnd).endsWith("\r\n") ? "\r\n" : "\n";
    std::vector<Splice> splices;
    if (shape.ours)
        splices.push_back({shape.ours->begin, shape.ours->end, entry});
    else if (shape.emptyRoot)
        splices.push_back({shape.rootEnd, shape.rootEnd + 2, ">" + eol + "  " + entry + eol + "</xbel>"});
    else
        splices.push_back({shape.rootEnd, shape.rootEnd, "  " + entry + eol});
    qint64 size = bytes.size() + splices.front().with.size() - (splices.front().end - splices.front().begin);

    std::vector<Entry> oldestFirst = shape.ownOnly;
    std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
                     [](const Entry &a, const Entry &b) { return a.visited < b.visited; });
    for (auto e = oldestFirst.begin(); e != oldestFirst.end() && size > kMaxListBytes; ++e) {
        const qsizetype begin = withLeadingBlank(bytes, e->begin);
        splices.push_back({begin, e->end, {}});
        size -= e->end - begin;
    }
    if (size > kMaxListBytes)
        return {};

    std::sort(splices.begin(), splices.end(), [](const Splice &a, const Splice &b) { return a.begin < b.begin; });
    QByteArray out;
    out.reserve(size);
    qsizetype at = 0;
    for (const Splice &s : splices) {
        out.append(bytes.constData() + at, s.begin - at).append(s.with);
        at = s.end;
    }
    out.append(bytes.constData() + at, bytes.size() - at);
    return out;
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
    const QString program = QString::fromStdString(Identity().program);

    QByteArray bytes = kEmptyList;
    if (QFileInfo::exists(list)) {
        // A list we cannot read is left as it is rather than replaced by ours alone: one too large, and anything
        // that is no file (a pipe there is not waited on).
        std::string unread;
        const std::optional<std::string> read = plat::readFileWithin(list.toStdString(), kMaxListBytes, unread);
        if (!read)
            return false;
        bytes = QByteArray::fromStdString(*read);
    }
    const std::optional<ListShape> shape = shapeOf(bytes, href, program);
    if (!shape)
        return false;
    const QByteArray entry = updatedEntry(
        shape->ours ? bytes.mid(shape->ours->begin, shape->ours->end - shape->ours->begin) : QByteArray(), path, href);
    if (entry.isEmpty())
        return false;
    const std::optional<QByteArray> text = rewritten(bytes, *shape, entry);
    // What we write must read again as the same kind of list, with our entry found where we put it.
    if (!text)
        return false;
    if (const std::optional<ListShape> again = shapeOf(*text, href, program); !again || !again->ours)
        return false;
    bytes.clear();
    try {
        QDir().mkpath(QFileInfo(list).absolutePath());
        plat::replaceFileWith(list.toStdString(), std::string_view(text->constData(), text->size()),
                              {.createMode = 0600});
    } catch (const std::exception &) {
        return false;
    }
    return true;
}
