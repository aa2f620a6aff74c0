#include "Registry.h"

#include "Services.h"

#include "FileIdentity.h"
#include "ProgramFolder.h"
#include "ReplacingFile.h"
#include "TextScan.h"
#include "Win1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// A hive this large is not one the programs wrote; reading it would only tie up memory.
constexpr std::size_t kMaxHiveBytes = 64u << 20;
// Keys nest at most this deep (as the platform's registry allows), and a key's whole path is at most this long;
// a deeper or longer key in a hive is refused and the rest loads. Both keep the tree's walks shallow and the
// written hive (every heading holds its whole path) small.
constexpr std::size_t kMaxKeyDepth = 512;
constexpr std::size_t kMaxKeyPath = 16383;
constexpr const char *kHiveFolder = "/corvane-registry/";
constexpr const char *kHiveHeading = "; Registry hive. Each [key] is followed by its values, one a line:\n"
                                     ";   \"name\"=sz:\"text\"   \"name\"=dword:0000002a   \"name\"=hex:01,ff\n";

// ---------------------------------------------------------------------------------------------------------------
// The key tree

struct Node {
    std::string name;
    std::vector<RegValue> values;
    // Keyed by the upper-case name: that order is the order compareText gives, so listings come out sorted.
    std::map<std::string, std::unique_ptr<Node>> children;
};

std::vector<std::string_view> splitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string normalizePath(std::string_view path)
{
    std::string out;
    for (std::string_view part : splitPath(path)) {
        if (!out.empty())
            out += '\\';
        out += part;
    }
    return out;
}

const Node *findKey(const Node &root, std::string_view path)
{
    const Node *node = &root;
    for (std::string_view part : splitPath(path)) {
        auto it = node->children.find(upperCase(part));
        if (it == node->children.end())
            return nullptr;
        node = it->second.get();
    }
    return node;
}

Node *findKey(Node &root, std::string_view path)
{
    return const_cast<Node *>(findKey(static_cast<const Node &>(root), path));
}

template <class Parts> bool withinBounds(const Parts &parts)
{
    if (parts.size() > kMaxKeyDepth)
        return false;
    std::size_t length = 0;
    for (const auto &part : parts)
        length += std::string_view(part).size() + 1;
    return length <= kMaxKeyPath + 1;
}

template <class Parts> Node &makeKey(Node &root, const Parts &parts, bool &created)
{
    Node *node = &root;
    for (const auto &part : parts) {
        auto &slot = node->children[upperCase(part)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = std::string(part);
            created = true;
        }
        node = slot.get();
    }
    return *node;
}

const RegValue *findValue(const Node &key, std::string_view name)
{
    for (const RegValue &v : key.values)
        if (sameText(v.name, name))
            return &v;
    return nullptr;
}

// Stores `value` under its name: a value that exists keeps its place and its name, and takes the new type and
// data. False when nothing changed.
bool putValue(Node &key, RegValue value)
{
    for (RegValue &v : key.values) {
        if (!sameText(v.name, value.name))
            continue;
        if (v.type == value.type && v.data == value.data && v.dword == value.dword)
            return false;
        v.type = value.type;
        v.data = std::move(value.data);
        v.dword = value.dword;
        return true;
    }
    key.values.push_back(std::move(value));
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The text of a hive file. Engine text is written as UTF-8 (Windows-1252 maps one-to-one onto Unicode); control
// characters and the five bytes the code page leaves undefined are written as escapes, so every byte survives.

bool writtenAsEscape(unsigned char b)
{
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

void appendHexByte(std::string &out, unsigned char b)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

// Text between escapes, back to engine text. A byte that is not part of well-formed UTF-8 is taken as the engine
// byte it is, so a file edited by hand in the code page still reads sensibly.
void appendEngineText(std::string &out, std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t ch;
        const std::size_t len = decodeUtf8(utf8, i, ch);
        if (len == 0) {
            out += utf8[i++];
            continue;
        }
        const int b = unicodeToCp1252(ch);
        out += b < 0 ? '?' : static_cast<char>(b);
        i += len;
    }
}

void appendEngineChar(std::string &out, unsigned char b)
{
    if (b < 0x80)
        out += static_cast<char>(b);
    else
        appendUtf8(out, cp1252ToUnicode(b));
}

void writeQuoted(std::string &out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (writtenAsEscape(b)) {
                out += "\\x";
                appendHexByte(out, b);
            } else {
                appendEngineChar(out, b);
            }
        }
    }
    out += '"';
}

// Reads the quoted text that starts at s[pos]; pos ends after the closing quote. False when it is malformed.
bool readQuoted(std::string_view s, std::size_t &pos, std::string &out)
{
    if (pos >= s.size() || s[pos] != '"')
        return false;
    std::size_t run = ++pos;
    while (pos < s.size()) {
        const char c = s[pos];
        if (c == '"') {
            appendEngineText(out, s.substr(run, pos - run));
            ++pos;
            return true;
        }
        if (c != '\\') {
            ++pos;
            continue;
        }
        appendEngineText(out, s.substr(run, pos - run));
        if (pos + 1 >= s.size())
            return false;
        switch (s[pos + 1]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            if (pos + 3 >= s.size())
                return false;
            const int hi = plat::hexDigitValue(s[pos + 2]), lo = plat::hexDigitValue(s[pos + 3]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        default: return false;
        }
        pos += 2;
        run = pos;
    }
    return false;
}

// Key names in a "[path]" heading: the backslash separates keys, so the escape there is "%" and two hex digits.
void writeKeyName(std::string &out, std::string_view name)
{
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (writtenAsEscape(b) || b == '%') {
            out += '%';
            appendHexByte(out, b);
        } else {
            appendEngineChar(out, b);
        }
    }
}

bool readKeyName(std::string_view s, std::string &out)
{
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%')
            continue;
        if (i + 2 >= s.size())
            return false;
        const int hi = plat::hexDigitValue(s[i + 1]), lo = plat::hexDigitValue(s[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        appendEngineText(out, s.substr(run, i - run));
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        run = i + 1;
    }
    appendEngineText(out, s.substr(run));
    return true;
}

// A key's heading is written only where the key cannot be told from the headings below it: when it holds values
// or has no subkeys. A chain of keys without values is then one heading, and the file grows with the keys and
// their names, not with their depth times their path.
void writeValues(std::string &out, const Node &node, const std::string &path)
{
    if (!node.values.empty() || (!path.empty() && node.children.empty())) {
        out += '\n';
        out += '[';
        out += path;
        out += "]\n";
    }
    for (const RegValue &v : node.values) {
        writeQuoted(out, v.name);
        out += '=';
        switch (v.type) {
        case RegType::String:
            out += "sz:";
            writeQuoted(out, v.data);
            break;
        case RegType::DWord:
            out += "dword:";
            for (int shift = 24; shift >= 0; shift -= 8)
                appendHexByte(out, static_cast<unsigned char>(v.dword >> shift));
            break;
        case RegType::Binary:
            out += "hex:";
            for (std::size_t i = 0; i < v.data.size(); ++i) {
                if (i)
                    out += ',';
                appendHexByte(out, static_cast<unsigned char>(v.data[i]));
            }
            break;
        }
        out += '\n';
    }
}

// Every key with its values, depth first in sorted order, walked without recursion.
std::string serializeHive(const Node &root)
{
    std::string out = kHiveHeading;
    std::string path;
    writeValues(out, root, path);
    struct Level {
        const Node *node;
        std::map<std::string, std::unique_ptr<Node>>::const_iterator next;
        std::size_t pathLength; // of the path that names `node`
    };
    std::vector<Level> stack{{&root, root.children.begin(), 0}};
    while (!stack.empty()) {
        Level &level = stack.back();
        if (level.next == level.node->children.end()) {
            stack.pop_back();
            continue;
        }
        const Node &child = *(level.next++)->second;
        path.resize(level.pathLength);
        if (!path.empty())
            path += '\\';
        writeKeyName(path, child.name);
        writeValues(out, child, path);
        stack.push_back({&child, child.children.begin(), path.size()});
    }
    return out;
}

void skipBlanks(std::string_view s, std::size_t &pos)
{
    while (pos < s.size() && plat::isLineBlank(s[pos]))
        ++pos;
}

bool takeWord(std::string_view s, std::size_t &pos, std::string_view word)
{
    if (s.size() - pos < word.size() || upperAscii(s.substr(pos, word.size())) != upperAscii(word))
        return false;
    pos += word.size();
    return true;
}

bool parseValueLine(std::string_view line, RegValue &value)
{
    std::size_t pos = 0;
    if (!readQuoted(line, pos, value.name))
        return false;
    skipBlanks(line, pos);
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    skipBlanks(line, pos);
    if (takeWord(line, pos, "sz:")) {
        value.type = RegType::String;
        skipBlanks(line, pos);
        if (!readQuoted(line, pos, value.data))
            return false;
    } else if (takeWord(line, pos, "dword:")) {
        value.type = RegType::DWord;
        skipBlanks(line, pos);
        std::size_t digits = 0;
        for (; pos < line.size() && plat::hexDigitValue(line[pos]) >= 0; ++pos, ++digits)
            value.dword = (value.dword << 4) | static_cast<std::uint32_t>(plat::hexDigitValue(line[pos]));
        if (digits == 0 || digits > 8)
            return false;
    } else if (takeWord(line, pos, "hex:")) {
        value.type = RegType::Binary;
        skipBlanks(line, pos);
        while (pos < line.size()) {
            int byte = 0, digits = 0;
            for (; pos < line.size() && plat::hexDigitValue(line[pos]) >= 0 && digits < 3; ++pos, ++digits)
                byte = byte * 16 + plat::hexDigitValue(line[pos]);
            if (digits == 0 || digits > 2)
                return false;
            value.data += static_cast<char>(byte);
            skipBlanks(line, pos);
            if (pos < line.size()) {
                if (line[pos] != ',')
                    return false;
                ++pos;
                skipBlanks(line, pos);
                if (pos >= line.size())
                    return false;
            }
        }
    } else {
        return false;
    }
    skipBlanks(line, pos);
    return pos == line.size();
}

// Reads a hive's text into `root`. A file edited by hand may hold anything: a line that does not parse is
// skipped (with the values below a heading that does not parse) and the rest loads.
void parseHive(std::string_view text, Node &root, std::vector<std::string> *refused)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Node *current = nullptr;
    // The heading read last: a heading holds its key's whole path, so the keys of a chain repeat their parent's
    // heading. One that starts with the last heading and a separator is read from that key on: a hive costs its
    // length, not its depth times its length.
    struct {
        std::string_view path;
        Node *key = nullptr;
        std::size_t depth = 0, length = 0; // parts, and their length with a separator each
    } last;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = plat::trimLineBlanks(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            current = nullptr;
            if (line.back() != ']')
                continue;
            const std::string_view path = line.substr(1, line.size() - 2);
            Node *from = &root;
            std::size_t depth = 0, length = 0;
            std::string_view rest = path;
            if (last.key && path.size() > last.path.size() && path.substr(0, last.path.size()) == last.path &&
                path[last.path.size()] == '\\') {
                from = last.key;
                depth = last.depth;
                length = last.length;
                rest = path.substr(last.path.size() + 1);
            }
            last.key = nullptr;
            std::vector<std::string> parts;
            bool good = true;
            for (std::string_view part : splitPath(rest)) {
                std::string name;
                if (!readKeyName(part, name) || name.empty()) {
                    good = false;
                    break;
                }
                length += name.size() + 1;
                parts.push_back(std::move(name));
                if (depth + parts.size() > kMaxKeyDepth || length > kMaxKeyPath + 1) {
                    // The values below it go with it.
                    if (refused)
                        refused->push_back(std::string(line.substr(0, 60)));
                    good = false;
                    break;
                }
            }
            bool created = false;
            if (good) {
                current = &makeKey(*from, parts, created);
                last = {path, current, depth + parts.size(), length};
            }
            continue;
        }
        if (line.front() != '"' || !current)
            continue;
        RegValue value;
        if (parseValueLine(line, value))
            putValue(*current, std::move(value));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Hive files on disk, shared by every Registry object of the process so that a read does not parse an unchanged
// file again.

std::string errorText(int err)
{
    return std::strerror(err);
}

struct Hive {
    explicit Hive(std::string p) : path(std::move(p)) {}

    std::mutex mutex;
    const std::string path;
    Node root;
    std::string text;    // what `root` was read from
    bool loaded = false; // root holds the file as `id` names it (or its absence)
    bool exists = false;
    FileIdentity id;
    // True once the file's times lie far enough in the past that a later file cannot carry the same ones: from
    // then on an unchanged identity proves an unchanged file (an inode number may be reused by the next rewrite).
    bool settled = false;
    std::string error; // why the file could not be read
};

// The hives this program has open, by file: one in-memory tree per file, shared by every key of the program.
struct HiveTable : Service {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Hive>> hives;
};

std::shared_ptr<Hive> hiveFor(const std::string &path)
{
    HiveTable &table = services().Get<HiveTable>();
    std::lock_guard guard(table.mutex);
    auto &slot = table.hives[path];
    if (!slot)
        slot = std::make_shared<Hive>(path);
    return slot;
}

void forgetContents(Hive &h)
{
    h.root = Node{};
    h.text.clear();
    h.loaded = false;
    h.exists = false;
    h.settled = false;
}

// Brings the hive's tree up to date with its file. Called with the hive's mutex held. With `force` the file is
// always read (its text is compared before anything is parsed again).
void refresh(Hive &h, bool force)
{
    if (!force && h.loaded) {
        struct stat st;
        if (::stat(h.path.c_str(), &st) == 0) {
            if (h.exists && h.settled && h.id == FileIdentity::of(st))
                return;
        } else if (errno == ENOENT && !h.exists) {
            return;
        }
    }
    const timespec before = realNow();
    // Not waiting: a pipe put in the hive's place is refused below as no regular file.
    UniqueFd file(::open(h.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!force && h.loaded && h.exists && h.error.empty() && file.fd >= 0 && ::fstat(file.fd, &st) == 0 &&
        fileHolds(file.fd, st, h.text)) {
        // Written moments ago, or touched: the same text needs no copy to be known as the same.
        h.id = FileIdentity::of(st);
        h.settled = settledBefore(st, before);
        return;
    }
    if (file.fd < 0) {
        const int err = errno;
        forgetContents(h);
        if (err == ENOENT || err == ENOTDIR) {
            h.loaded = true;
            h.error.clear();
        } else {
            h.error = errorText(err);
        }
        return;
    }
    if (::fstat(file.fd, &st) != 0) {
        const int err = errno;
        forgetContents(h);
        h.error = errorText(err);
        return;
    }
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxHiveBytes) {
        forgetContents(h);
        h.error = S_ISREG(st.st_mode) ? "the file is too large" : "not a regular file";
        return;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    if (const int err = readWholeFile(file.fd, kMaxHiveBytes, text)) {
        forgetContents(h);
        h.error = errorText(err);
        return;
    }
    if (!(h.loaded && h.exists && text == h.text)) {
        Node fresh;
        std::vector<std::string> refused;
        parseHive(text, fresh, &refused);
        for (const std::string &key : refused)
            std::cerr << "Registry file " << h.path << ": the key " << key
                      << " lies too deep or is too long; it is ignored.\n";
        h.root = std::move(fresh);
        h.text = std::move(text);
    }
    h.id = FileIdentity::of(st);
    h.loaded = true;
    h.exists = true;
    h.error.clear();
    h.settled = settledBefore(st, before);
}

[[noreturn]] void hiveWriteError(const std::string &path, const std::string &why)
{
    throw RegistryError("Cannot write the registry file " + path + ": " + why);
}

void ensureFolder(const std::string &path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec))
        return;
    std::filesystem::create_directories(folder.parent_path(), ec);
    // The hives hold the programs' settings, passwords among them: the folder is the user's alone.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        hiveWriteError(path, errorText(errno));
}

// The hive holds the programs' settings, passwords among them: the file is the user's alone, whatever mode an
// older one had, and a link planted in its place is replaced rather than written through.
void replaceFile(const std::string &path, std::string_view text)
{
    try {
        replaceFileWith(path, text, {.createMode = 0600, .fixedMode = true});
    } catch (const ReplaceError &e) {
        hiveWriteError(path, e.reason());
    } catch (const StreamError &e) {
        hiveWriteError(path, e.what());
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

struct Registry::Impl {
    std::shared_ptr<Hive> hive;

    template <class Read> auto read(Read &&reader)
    {
        std::lock_guard guard(hive->mutex);
        refresh(*hive, false);
        return reader(static_cast<const Node &>(hive->root));
    }

    // Applies `change` (a bool(Node &) that says whether it changed anything) under the hive's file lock to the
    // hive as it is on disk, and writes the result.
    template <class Change> void modify(Change &&change)
    {
        Hive &h = *hive;
        std::lock_guard guard(h.mutex);
        ensureFolder(h.path);
        UniqueFd lock(::open((h.path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (lock.fd < 0)
            hiveWriteError(h.path, errorText(errno));
        while (::flock(lock.fd, LOCK_EX) != 0) {
            if (errno != EINTR)
                hiveWriteError(h.path, errorText(errno));
        }
        refresh(h, true);
        if (!h.error.empty())
            throw RegistryError("Cannot read the registry file " + h.path + ": " + h.error);
        if (!change(h.root))
            return;
        std::string text = serializeHive(h.root);
        try {
            // A file the next open would refuse would lose every setting: the old one stays instead.
            if (text.size() > kMaxHiveBytes)
                hiveWriteError(h.path, "the change would make the file larger than the " +
                                           std::to_string(kMaxHiveBytes >> 20) +
                                           " MB the registry reads; the file is kept as it was");
            replaceFile(h.path, text);
        } catch (...) {
            forgetContents(h);
            throw;
        }
        struct stat st;
        if (::stat(h.path.c_str(), &st) != 0) {
            forgetContents(h);
            return;
        }
        h.text = std::move(text);
        h.id = FileIdentity::of(st);
        h.exists = true;
        h.loaded = true;
        h.settled = false;
    }

    void setValue(std::string_view key, RegValue value)
    {
        if (!withinBounds(splitPath(key)))
            throw RegistryError("The registry key is nested too deep or its name is too long.");
        modify([&](Node &root) {
            bool created = false;
            Node &node = makeKey(root, splitPath(key), created);
            return putValue(node, std::move(value)) || created;
        });
    }
};

Registry::Registry(RegRoot root) : Registry(hiveFile(root)) {}

Registry::Registry(std::string hiveFile) : file_(std::move(hiveFile)), impl_(std::make_unique<Impl>())
{
    impl_->hive = hiveFor(file_);
}

Registry::~Registry() = default;

std::string Registry::hiveFile(RegRoot root)
{
    return configHome() + kHiveFolder +
           (root == RegRoot::CurrentUser ? "HKEY_CURRENT_USER.reg" : "HKEY_LOCAL_MACHINE.reg");
}

bool Registry::keyExists(std::string_view key)
{
    return impl_->read([&](const Node &root) { return findKey(root, key) != nullptr; });
}

bool Registry::createKey(std::string_view key)
{
    if (keyExists(key))
        return true;
    if (!withinBounds(splitPath(key)))
        return false;
    impl_->modify([&](Node &root) {
        bool created = false;
        makeKey(root, splitPath(key), created);
        return created;
    });
    return true;
}

bool Registry::deleteKey(std::string_view key)
{
    const auto parts = splitPath(key);
    if (parts.empty() || !keyExists(key))
        return false;
    bool deleted = false;
    impl_->modify([&](Node &root) {
        Node *parent = &root;
        for (std::size_t i = 0; parent && i + 1 < parts.size(); ++i) {
            auto it = parent->children.find(upperCase(parts[i]));
            parent = it == parent->children.end() ? nullptr : it->second.get();
        }
        deleted = parent && parent->children.erase(upperCase(parts.back())) > 0;
        return deleted;
    });
    return deleted;
}

std::vector<std::string> Registry::subKeyNames(std::string_view key)
{
    return impl_->read([&](const Node &root) {
        std::vector<std::string> names;
        if (const Node *node = findKey(root, key))
            for (const auto &entry : node->children)
                names.push_back(entry.second->name);
        return names;
    });
}

std::vector<std::string> Registry::valueNames(std::string_view key)
{
    return impl_->read([&](const Node &root) {
        std::vector<std::string> names;
        if (const Node *node = findKey(root, key))
            for (const RegValue &v : node->values)
                names.push_back(v.name);
        return names;
    });
}

std::optional<RegValue> Registry::readValue(std::string_view key, std::string_view name)
{
    return impl_->read([&](const Node &root) -> std::optional<RegValue> {
        const Node *node = findKey(root, key);
        const RegValue *value = node ? findValue(*node, name) : nullptr;
        if (!value)
            return std::nullopt;
        return *value;
    });
}

void Registry::writeString(std::string_view key, std::string_view name, std::string_view value)
{
    impl_->setValue(key, RegValue{std::string(name), RegType::String, std::string(value), 0});
}

void Registry::writeDword(std::string_view key, std::string_view name, std::uint32_t value)
{
    impl_->setValue(key, RegValue{std::string(name), RegType::DWord, {}, value});
}

void Registry::writeBinary(std::string_view key, std::string_view name, std::string_view bytes)
{
    impl_->setValue(key, RegValue{std::string(name), RegType::Binary, std::string(bytes), 0});
}

bool Registry::deleteValue(std::string_view key, std::string_view name)
{
    if (!valueExists(key, name))
        return false;
    bool deleted = false;
    impl_->modify([&](Node &root) {
        Node *node = findKey(root, key);
        if (!node)
            return false;
        for (auto it = node->values.begin(); it != node->values.end(); ++it) {
            if (sameText(it->name, name)) {
                node->values.erase(it);
                deleted = true;
                break;
            }
        }
        return deleted;
    });
    return deleted;
}

// ---------------------------------------------------------------------------------------------------------------

RegKey::RegKey(RegRoot root) : registry_(std::make_shared<Registry>(root)) {}

std::string RegKey::resolve(std::string_view path) const
{
    if (!current_ || (!path.empty() && path.front() == '\\'))
        return normalizePath(path);
    return normalizePath(*current_ + "\\" + std::string(path));
}

bool RegKey::openKey(std::string_view path, bool canCreate)
{
    std::string full = resolve(path);
    bool opened;
    try {
        opened = canCreate ? registry_->createKey(full) : registry_->keyExists(full);
    } catch (const RegistryError &) {
        opened = false; // a hive that cannot be written: the key cannot be created
    }
    if (opened)
        current_ = std::move(full);
    return opened;
}

const std::string &RegKey::currentPath() const
{
    static const std::string none;
    return current_ ? *current_ : none;
}

bool RegKey::keyExists(std::string_view path)
{
    return registry_->keyExists(resolve(path));
}

bool RegKey::deleteKey(std::string_view path)
{
    try {
        return registry_->deleteKey(resolve(path));
    } catch (const RegistryError &) {
        return false;
    }
}

std::vector<std::string> RegKey::getKeyNames()
{
    return current_ ? registry_->subKeyNames(*current_) : std::vector<std::string>{};
}

std::vector<std::string> RegKey::getValueNames()
{
    return current_ ? registry_->valueNames(*current_) : std::vector<std::string>{};
}

bool RegKey::valueExists(std::string_view name)
{
    return current_ && registry_->valueExists(*current_, name);
}

bool RegKey::deleteValue(std::string_view name)
{
    try {
        return current_ && registry_->deleteValue(*current_, name);
    } catch (const RegistryError &) {
        return false;
    }
}

namespace {
[[noreturn]] void dataError(const char *what, std::string_view name)
{
    throw RegistryError(std::string(what) + " '" + std::string(name) + "'");
}
} // namespace

std::string RegKey::readString(std::string_view name)
{
    if (!current_)
        return {};
    auto value = registry_->readValue(*current_, name);
    if (!value)
        return {};
    if (value->type != RegType::String)
        dataError("Invalid data type for", name);
    return std::move(value->data);
}

std::int32_t RegKey::readInteger(std::string_view name)
{
    auto value = current_ ? registry_->readValue(*current_, name) : std::nullopt;
    if (!value)
        dataError("Failed to get data for", name);
    if (value->type != RegType::DWord)
        dataError("Invalid data type for", name);
    return static_cast<std::int32_t>(value->dword);
}

std::string RegKey::readBinary(std::string_view name)
{
    auto value = current_ ? registry_->readValue(*current_, name) : std::nullopt;
    if (!value)
        return {};
    if (value->type != RegType::Binary)
        dataError("Invalid data type for", name);
    return std::move(value->data);
}

void RegKey::writeString(std::string_view name, std::string_view value)
{
    if (!current_)
        dataError("Failed to set data for", name);
    try {
        registry_->writeString(*current_, name, value);
    } catch (const RegistryError &) {
        dataError("Failed to set data for", name);
    }
}

void RegKey::writeInteger(std::string_view name, std::int32_t value)
{
    if (!current_)
        dataError("Failed to set data for", name);
    try {
        registry_->writeDword(*current_, name, static_cast<std::uint32_t>(value));
    } catch (const RegistryError &) {
        dataError("Failed to set data for", name);
    }
}

void RegKey::writeBinary(std::string_view name, std::string_view bytes)
{
    if (!current_)
        dataError("Failed to set data for", name);
    try {
        registry_->writeBinary(*current_, name, bytes);
    } catch (const RegistryError &) {
        dataError("Failed to set data for", name);
    }
}

} // namespace plat
