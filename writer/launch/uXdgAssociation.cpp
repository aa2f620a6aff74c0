/*
 * Finds the desktop application for a file and builds the argument list that starts it.
 * AssociatedCommand takes the file's MIME type and then its ancestors, gathers application ids for
 * each from the mimeapps.list files and the mimeinfo.cache files, and takes the first id that
 * leads to a usable command. FindEntry turns an id into a desktop entry through ReadDesktopEntry,
 * and ExpandExec turns the entry's Exec text into arguments. ReadGroup is the one parser beneath
 * all these files. Nothing is kept between calls, so a changed association takes effect at the
 * next one.
 */
#include "uXdgAssociation.h"

#include "platform/FileIdentity.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>
#include <QTextStream>

namespace writerapp {

namespace {

// A variable set to nothing counts as unset and gets the fallback. Empty parts are dropped, so
// "/a::/b" gives two folders.
std::vector<std::string> EnvList(const char *name, const char *fallback)
{
    const QByteArray value = qgetenv(name);
    const QString text = QString::fromLocal8Bit(value.isEmpty() ? QByteArray(fallback) : value);
    std::vector<std::string> result;
    for (const QString &part : text.split(u':', Qt::SkipEmptyParts))
        result.push_back(part.toStdString());
    return result;
}

// The value is taken whole, not split at colons, because it names a single folder.
std::string EnvHome(const char *name, const char *underHome)
{
    const QByteArray value = qgetenv(name);
    if (!value.isEmpty())
        return QString::fromLocal8Bit(value).toStdString();
    return (QDir::homePath() + u'/' + QLatin1String(underHome)).toStdString();
}

// The "key=value" lines of one group of a desktop-style file, in file order.
std::vector<std::pair<QString, QString>> ReadGroup(const QString &path, const QString &group)
{
    // A desktop's lists of associations (its cache of every program's types too) are some hundred kilobytes; one
    // past this bound, or no file (a pipe), is read as empty.
    constexpr std::size_t kMaxListBytes = std::size_t(16) << 20;
    std::vector<std::pair<QString, QString>> result;
    std::string why;
    const std::optional<std::string> bytes = plat::readFileWithin(path.toStdString(), kMaxListBytes, why);
    if (!bytes)
        return result;
    QString text = QString::fromUtf8(*bytes);
    QTextStream in(&text, QIODevice::ReadOnly);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Each header switches reading on or off, so a group that appears twice in a file
            // contributes both parts.
            inGroup = line == u'[' + group + u']';
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Splits at the first equals sign, so a value may hold more of them; a line without a key
        // is dropped. Repeated keys all stay in the list, and the callers decide what a repeat
        // means.
        if (inGroup && eq > 0)
            result.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return result;
}

// The string escapes of a desktop file value.
QString Unescape(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is copied as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Stepping over the escaped character here keeps it from being read as the start of
        // another escape. For an unlisted one only the backslash goes, so a doubled backslash
        // becomes a single one.
        const QChar c = value[++i];
        if (c == u's')
            out += u' ';
        else if (c == u'n')
            out += u'\n';
        else if (c == u't')
            out += u'\t';
        else if (c == u'r')
            out += u'\r';
        else
            out += c;
    }
    return out;
}

// The Exec words with their quoting undone; `quoted` tells which words came in quotes (no field codes there).
bool SplitExec(const QString &exec, QStringList &words, std::vector<bool> &quoted)
{
    // Words and quoted flags grow together and are paired by index. The text app "a b"c "" gives
    // the words app, a bc and an empty one, flagged false, true, true: quotes anywhere in a word
    // mark the whole word.
    QString word;
    bool inWord = false, inQuotes = false, wasQuoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            // Inside quotes a backslash escapes only a double quote, a backquote, a dollar sign or
            // another backslash; before anything else it stands for itself.
            if (c == u'"')
                inQuotes = false;
            else if (c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1]))
                word += exec[++i];
            else
                word += c;
        } else if (c == u'"') {
            // inWord is set by the quote itself, so an empty pair of quotes still makes an
            // argument.
            inQuotes = inWord = wasQuoted = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord) {
                words << word;
                quoted.push_back(wasQuoted);
            }
            word.clear();
            inWord = wasQuoted = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The words found so far remain in the output on failure, so the caller must go by the result.
    if (inQuotes)
        return false;
    if (inWord) {
        words << word;
        quoted.push_back(wasQuoted);
    }
    return true;
}

std::vector<std::string> MimeAppsCandidates(const QString &mime, const TXdgDirs &dirs, const QString &group)
{
    // All configuration folders come before the data folders, each in its order of importance. The
    // ids keep that order, and the same id may appear more than once.
    std::vector<std::string> lists;
    for (const std::string &d : dirs.configDirs)
        lists.push_back(d + "/mimeapps.list");
    for (const std::string &d : dirs.dataDirs)
        lists.push_back(d + "/applications/mimeapps.list");
    std::vector<std::string> ids;
    for (const std::string &list : lists)
        for (const auto &[key, value] : ReadGroup(QString::fromStdString(list), group))
            if (key == mime)
                for (const QString &id : value.split(u';', Qt::SkipEmptyParts))
                    ids.push_back(id.trimmed().toStdString());
    return ids;
}

// These caches list which installed programs can handle a type, not which one the user prefers, so
// AssociatedCommand puts them after the mimeapps.list ids.
std::vector<std::string> CacheCandidates(const QString &mime, const TXdgDirs &dirs)
{
    std::vector<std::string> ids;
    for (const std::string &d : dirs.dataDirs)
        for (const auto &[key, value] :
             ReadGroup(QString::fromStdString(d + "/applications/mimeinfo.cache"), QStringLiteral("MIME Cache")))
            if (key == mime)
                for (const QString &id : value.split(u';', Qt::SkipEmptyParts))
                    ids.push_back(id.trimmed().toStdString());
    return ids;
}

// The desktop entry of an application id: "a-b.desktop" may also live as "a/b.desktop".
std::optional<TDesktopEntry> FindEntry(const std::string &id, const TXdgDirs &dirs)
{
    // The id is joined to a folder path below; refusing ".." keeps it from climbing out of the
    // applications folder.
    if (id.empty() || id.find("..") != std::string::npos)
        return std::nullopt;
    // Both spellings are tried in one folder before the next, so a nested entry in a more
    // important folder wins over a flat one in a lesser folder.
    for (const std::string &d : dirs.dataDirs) {
        const std::string base = d + "/applications/";
        if (auto entry = ReadDesktopEntry(base + id))
            return entry;
        // Every dash becomes a slash at once: "a-b-c.desktop" is looked for as "a/b/c.desktop",
        // not as "a/b-c.desktop".
        std::string nested = id;
        for (char &c : nested)
            if (c == '-')
                c = '/';
        if (nested != id)
            if (auto entry = ReadDesktopEntry(base + nested))
                return entry;
    }
    return std::nullopt;
}

} // namespace

TXdgDirs TXdgDirs::FromEnvironment()
{
    TXdgDirs dirs;
    // The user's own folder goes in before the system ones, since the searches stop at the first
    // usable match.
    dirs.configDirs.push_back(EnvHome("XDG_CONFIG_HOME", ".config"));
    for (std::string &d : EnvList("XDG_CONFIG_DIRS", "/etc/xdg"))
        dirs.configDirs.push_back(std::move(d));
    dirs.dataDirs.push_back(EnvHome("XDG_DATA_HOME", ".local/share"));
    for (std::string &d : EnvList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        dirs.dataDirs.push_back(std::move(d));
    return dirs;
}

std::string CurrentDesktopName()
{
    // With an empty fallback, an unset variable yields no parts at all, which is the empty result
    // below.
    const std::vector<std::string> desktops = EnvList("XDG_CURRENT_DESKTOP", "");
    if (desktops.empty())
        return {};
    QString name = QString::fromStdString(desktops.front());
    // "X-GNOME:GNOME" has the first part "X-GNOME" and ends up as "GNOME".
    if (name.startsWith(QLatin1String("X-")))
        name.remove(0, 2);
    return plat::fromQString(name, '?');
}

std::optional<TDesktopEntry> ReadDesktopEntry(const std::string &path)
{
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    TDesktopEntry entry;
    entry.file = path;
    bool hidden = false;
    for (const auto &[key, value] : ReadGroup(file, QStringLiteral("Desktop Entry"))) {
        // Keys are compared whole, so a translated "Name[de]" does not replace "Name". When a key
        // repeats, the last line wins.
        if (key == u"Exec")
            entry.exec = Unescape(value).toStdString();
        else if (key == u"Name")
            entry.name = Unescape(value).toStdString();
        else if (key == u"Icon")
            entry.icon = Unescape(value).toStdString();
        else if (key == u"Hidden")
            hidden = value == u"true";
    }
    if (hidden || entry.exec.empty())
        return std::nullopt;
    return entry;
}

// An Exec of view %d --at=%f with the file /t/a.png gives view and --at=/t/a.png: the lone %d
// leaves no argument, %f is filled in within its word, and the file is not added again.
std::vector<std::string> ExpandExec(const TDesktopEntry &entry, const std::string &fileName)
{
    QStringList words;
    std::vector<bool> quoted;
    // Exec has been through two rounds of unescaping by now: ReadDesktopEntry undid the value's
    // escapes, and SplitExec undoes those inside quotes.
    if (!SplitExec(QString::fromStdString(entry.exec), words, quoted) || words.isEmpty())
        return {};
    const QString file = QString::fromStdString(fileName);
    std::vector<std::string> argv;
    bool filePlaced = false;
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString &word = words[w];
        // Quoted words pass unchanged, so a quoted %f stays literal and does not count as placing
        // the file.
        if (quoted[w]) {
            argv.push_back(word.toStdString());
            continue;
        }
        // This is handled as a whole word because it becomes two arguments, or none when the entry
        // has no icon.
        if (word == u"%i") {
            if (!entry.icon.empty()) {
                argv.push_back("--icon");
                argv.push_back(entry.icon);
            }
            continue;
        }
        QString out;
        bool keep = true;
        for (qsizetype i = 0; i < word.size(); ++i) {
            // A percent sign that ends the word has no code after it and is kept.
            if (word[i] != u'%' || i + 1 == word.size()) {
                out += word[i];
                continue;
            }
            const QChar code = word[++i];
            if (code == u'%') {
                out += u'%';
            } else if (QStringLiteral("fFuU").contains(code)) {
                out += file;
                filePlaced = true;
            } else if (code == u'c') {
                out += QString::fromStdString(entry.name);
            } else if (code == u'k') {
                out += QString::fromStdString(entry.file);
            } else if (word.size() == 2) {
                // Within a longer word only the code disappears: "-x%d" stays as "-x".
                keep = false; // a lone deprecated or unknown code is no word at all
            }
        }
        if (keep)
            argv.push_back(out.toStdString());
    }
    if (argv.empty())
        return {};
    if (!filePlaced)
        argv.push_back(fileName);
    return argv;
}

std::string MimeTypeOf(const std::string &fileName)
{
    const QMimeDatabase database;
    return database.mimeTypeForFile(QString::fromStdString(fileName)).name().toStdString();
}

std::vector<std::string> AssociatedCommand(const std::string &fileName, const TXdgDirs &dirs)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(fileName));
    QStringList types{type.name()};
    types += type.allAncestors();
    // Every source is tried for one type before the next, so a cached program for the exact type
    // wins over a default set for a parent type such as text/plain.
    for (const QString &mime : types) {
        std::vector<std::string> ids = MimeAppsCandidates(mime, dirs, QStringLiteral("Default Applications"));
        for (std::string &id : MimeAppsCandidates(mime, dirs, QStringLiteral("Added Associations")))
            ids.push_back(std::move(id));
        for (std::string &id : CacheCandidates(mime, dirs))
            ids.push_back(std::move(id));
        // An id whose entry is absent, hidden or cannot be split is passed over in favour of the
        // next one.
        for (const std::string &id : ids)
            if (auto entry = FindEntry(id, dirs)) {
                std::vector<std::string> argv = ExpandExec(*entry, fileName);
                if (!argv.empty())
                    return argv;
            }
    }
    return {};
}

} // namespace writerapp
