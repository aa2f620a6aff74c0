#include "IniFile.h"

#include "TextScan.h"

#include "ByteStream.h"
#include "ReplacingFile.h"
#include "Win1252.h"

#include "FileIdentity.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_map>

namespace plat {

namespace {

// No profile the programs write comes near this; a larger file is not read into memory.
constexpr std::size_t kMaxIniBytes = 64u << 20;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

struct Line {
    std::string text;
    std::string eol; // "\r\n", "\n", or empty for a last line without a line end
};

struct IniText {
    std::vector<Line> lines;
    std::string eol = "\r\n"; // the file's own style, for the lines a write adds
};

enum class Kind { Other, Section, Key };

struct LineParts {
    Kind kind = Kind::Other;
    std::string_view name;  // section or key, without blanks
    std::string_view value; // without blanks and matching quotes
};

LineParts classify(const IniText &ini, std::size_t index)
{
    std::string_view t = ini.lines[index].text;
    if (index == 0 && t.substr(0, kUtf8Mark.size()) == kUtf8Mark)
        t.remove_prefix(kUtf8Mark.size());
    t = plat::trimLineBlanks(t);
    LineParts p;
    if (t.empty() || t.front() == ';')
        return p;
    if (t.front() == '[') {
        const std::size_t close = t.find(']');
        p.kind = Kind::Section;
        p.name =
            plat::trimLineBlanks(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return p;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return p;
    p.kind = Kind::Key;
    p.name = plat::trimLineBlanks(t.substr(0, eq));
    p.value = plat::trimLineBlanks(t.substr(eq + 1));
    if (p.value.size() >= 2 && (p.value.front() == '"' || p.value.front() == '\'') && p.value.back() == p.value.front())
        p.value = p.value.substr(1, p.value.size() - 2);
    return p;
}

// The file's bytes; false when it exists but cannot be read (or is no regular file, or is too large). A missing
// file is an empty one. `id` and `settled` tell later reads whether these bytes can still be trusted.
bool readFile(const std::string &path, std::string &bytes, bool &exists, FileIdentity *id = nullptr,
              bool *settled = nullptr)
{
    const timespec before = realNow();
    // Without blocking: a pipe planted at the name must not hang the reader.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    exists = file.fd >= 0;
    if (!exists)
        return errno == ENOENT || errno == ENOTDIR;
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxIniBytes)
        return false;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    if (readWholeFile(file.fd, kMaxIniBytes, bytes) != 0)
        return false;
    if (id)
        *id = FileIdentity::of(st);
    if (settled)
        *settled = settledBefore(st, before);
    return true;
}

void splitLines(const std::string &bytes, IniText &ini)
{
    bool styleSeen = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        Line line;
        if (end == std::string::npos) {
            line.text = bytes.substr(start);
            end = bytes.size();
        } else {
            const bool crlf = end > start && bytes[end - 1] == '\r';
            line.text = bytes.substr(start, end - start - (crlf ? 1 : 0));
            line.eol = crlf ? "\r\n" : "\n";
            if (!styleSeen) {
                ini.eol = line.eol;
                styleSeen = true;
            }
        }
        ini.lines.push_back(std::move(line));
        start = end + 1;
    }
}

// Reads the file into lines for a change; false when it exists but cannot be read.
bool load(const std::string &path, IniText &ini)
{
    std::string bytes;
    bool exists;
    if (!readFile(path, bytes, exists))
        return false;
    splitLines(bytes, ini);
    return true;
}

std::string joined(const IniText &ini)
{
    std::string out;
    for (const Line &line : ini.lines) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

// Index of the first header of `section`, or npos.
std::size_t findSection(const IniText &ini, std::string_view section)
{
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        const LineParts p = classify(ini, i);
        if (p.kind == Kind::Section && sameText(p.name, section))
            return i;
    }
    return std::string::npos;
}

// One past the last line of the section whose header is at `header`.
std::size_t sectionEnd(const IniText &ini, std::size_t header)
{
    std::size_t i = header + 1;
    while (i < ini.lines.size() && classify(ini, i).kind != Kind::Section)
        ++i;
    return i;
}

std::size_t findKey(const IniText &ini, std::size_t header, std::string_view ident)
{
    const std::size_t end = sectionEnd(ini, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const LineParts p = classify(ini, i);
        if (p.kind == Kind::Key && sameText(p.name, ident))
            return i;
    }
    return std::string::npos;
}

// A line break inside a written name or value would split the line and could plant keys or sections of its own.
std::string oneLine(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

void appendLine(IniText &ini, std::size_t at, std::string text)
{
    if (at > 0 && ini.lines[at - 1].eol.empty())
        ini.lines[at - 1].eol = ini.eol;
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), ini.eol});
}

[[noreturn]] void writeError(const std::string &path)
{
    throw StreamError("Unable to write to " + path);
}

// Puts `bytes` in place of the file at `path`. A file that exists keeps its permission bits and owner; a new one
// is made with `createMode` (less the umask). A file marked read-only is refused even where the system would let
// us replace it (the super-user, or a writable folder).
void replaceFile(const std::string &path, const std::string &bytes, mode_t createMode, bool followLinks)
{
    try {
        replaceFileWith(path, bytes, {.createMode = createMode, .followLink = followLinks, .refuseReadOnly = true});
    } catch (const StreamError &) {
        writeError(path);
    }
}

// The class library's integer conversion: an optional sign, then decimal digits or "$" (or "0x") and hexadecimal
// digits; hexadecimal takes the full 32 bits ("$FFFFFFFF" is -1). Anything else, or a number out of range, fails.
bool parseInteger(std::string_view s, int &out)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (s.size() - i >= 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == s.size())
        return false;
    std::uint64_t value = 0;
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    for (; i < s.size(); ++i) {
        const int d = hex ? plat::hexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0)
            return false;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
        if (value > limit)
            return false;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (negative)
        bits = 0u - bits;
    out = static_cast<int>(static_cast<std::int32_t>(bits));
    return true;
}

} // namespace

// What reads need of the file, parsed once: each section's name as first spelt, in file order, with the keys
// of its first block (the first of two equal keys wins), and the bytes it was parsed from.
struct IniFile::Parsed {
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> values;
        std::unordered_map<std::string, std::size_t> byKey; // upper-case key -> index in values
    };

    bool readable = true; // false: the file exists but cannot be read, and every read gives its default
    bool exists = false;
    bool settled = false;
    FileIdentity id;
    std::string bytes;
    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> byName; // upper-case section -> index in sections

    const Section *section(std::string_view name) const
    {
        const auto it = byName.find(upperCase(name));
        return it == byName.end() ? nullptr : &sections[it->second];
    }

    void index()
    {
        IniText ini;
        splitLines(bytes, ini);
        Section *current = nullptr;
        for (std::size_t i = 0; i < ini.lines.size(); ++i) {
            const LineParts p = classify(ini, i);
            if (p.kind == Kind::Section) {
                const auto [it, added] = byName.emplace(upperCase(p.name), sections.size());
                current = added ? &sections.emplace_back(Section{std::string(p.name), {}, {}}) : nullptr;
            } else if (p.kind == Kind::Key && current &&
                       current->byKey.emplace(upperCase(p.name), current->values.size()).second) {
                current->values.emplace_back(std::string(p.name), std::string(p.value));
            }
        }
    }
};

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

const IniFile::Parsed &IniFile::current() const
{
    if (parsed_ && parsed_->exists && parsed_->settled) {
        struct stat st;
        if (::stat(path_.c_str(), &st) == 0 && parsed_->id == FileIdentity::of(st))
            return *parsed_;
    }
    if (parsed_ && parsed_->exists && parsed_->readable) {
        // Written moments ago, or touched: the same text needs no copy to be known as the same.
        const timespec before = realNow();
        UniqueFd file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat st;
        if (file.fd >= 0 && ::fstat(file.fd, &st) == 0 && fileHolds(file.fd, st, parsed_->bytes)) {
            parsed_->id = FileIdentity::of(st);
            parsed_->settled = settledBefore(st, before);
            return *parsed_;
        }
    }
    auto fresh = std::make_shared<Parsed>();
    fresh->readable = readFile(path_, fresh->bytes, fresh->exists, &fresh->id, &fresh->settled);
    if (!fresh->readable)
        fresh->bytes.clear();
    if (parsed_ && parsed_->readable && fresh->readable && parsed_->exists == fresh->exists &&
        parsed_->bytes == fresh->bytes) {
        // The same text under a new identity: what was parsed still holds.
        parsed_->id = fresh->id;
        parsed_->settled = fresh->settled;
        return *parsed_;
    }
    if (fresh->readable)
        fresh->index();
    parsed_ = std::move(fresh);
    return *parsed_;
}

std::string IniFile::readString(std::string_view section, std::string_view ident, std::string_view def) const
{
    const Parsed::Section *s = current().section(section);
    if (!s)
        return std::string(def);
    const auto at = s->byKey.find(upperCase(ident));
    return at == s->byKey.end() ? std::string(def) : s->values[at->second].second;
}

int IniFile::readInteger(std::string_view section, std::string_view ident, int def) const
{
    int value;
    return parseInteger(readString(section, ident), value) ? value : def;
}

bool IniFile::readBool(std::string_view section, std::string_view ident, bool def) const
{
    return readInteger(section, ident, def ? 1 : 0) != 0;
}

void IniFile::writeString(std::string_view section, std::string_view ident, std::string_view value)
{
    IniText ini;
    if (!load(path_, ini))
        writeError(path_);
    const std::string sectionName = oneLine(section);
    const std::string line = oneLine(ident) + "=" + oneLine(value);
    const std::size_t header = findSection(ini, sectionName);
    if (header == std::string::npos) {
        appendLine(ini, ini.lines.size(), "[" + sectionName + "]");
        appendLine(ini, ini.lines.size(), line);
    } else if (const std::size_t at = findKey(ini, header, oneLine(ident)); at != std::string::npos) {
        // The line keeps its indent and the key as the file spells it.
        std::string &text = ini.lines[at].text;
        std::string_view key(text.data(), text.find('='));
        while (!key.empty() && plat::isLineBlank(key.back()))
            key.remove_suffix(1);
        text = std::string(key) + "=" + oneLine(value);
    } else {
        std::size_t lastFilled = header;
        const std::size_t end = sectionEnd(ini, header);
        for (std::size_t i = header + 1; i < end; ++i)
            if (!plat::trimLineBlanks(ini.lines[i].text).empty())
                lastFilled = i;
        appendLine(ini, lastFilled + 1, line);
    }
    replaceFile(path_, joined(ini), createMode_, followLinks_);
}

void IniFile::writeInteger(std::string_view section, std::string_view ident, int value)
{
    writeString(section, ident, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view ident, bool value)
{
    writeString(section, ident, value ? "1" : "0");
}

std::vector<std::string> IniFile::readSection(std::string_view section) const
{
    std::vector<std::string> names;
    for (auto &entry : readSectionValues(section))
        names.push_back(std::move(entry.first));
    return names;
}

std::vector<std::pair<std::string, std::string>> IniFile::readSectionValues(std::string_view section) const
{
    const Parsed::Section *s = current().section(section);
    return s ? s->values : std::vector<std::pair<std::string, std::string>>{};
}

std::vector<std::string> IniFile::readSections() const
{
    std::vector<std::string> names;
    for (const Parsed::Section &s : current().sections)
        names.push_back(s.name);
    return names;
}

bool IniFile::sectionExists(std::string_view section) const
{
    return !readSection(section).empty();
}

bool IniFile::valueExists(std::string_view section, std::string_view ident) const
{
    const Parsed::Section *s = current().section(section);
    return s && s->byKey.count(upperCase(ident)) > 0;
}

void IniFile::eraseSection(std::string_view section)
{
    IniText ini;
    if (!load(path_, ini))
        writeError(path_);
    bool changed = false;
    for (std::size_t header; (header = findSection(ini, section)) != std::string::npos;) {
        ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(header),
                        ini.lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd(ini, header)));
        changed = true;
    }
    if (changed)
        replaceFile(path_, joined(ini), createMode_, followLinks_);
}

void IniFile::deleteKey(std::string_view section, std::string_view ident)
{
    IniText ini;
    if (!load(path_, ini))
        writeError(path_);
    bool changed = false;
    bool inSection = false;
    for (std::size_t i = 0; i < ini.lines.size();) {
        const LineParts p = classify(ini, i);
        if (p.kind == Kind::Section)
            inSection = sameText(p.name, section);
        if (inSection && p.kind == Kind::Key && sameText(p.name, ident)) {
            ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        } else {
            ++i;
        }
    }
    if (changed)
        replaceFile(path_, joined(ini), createMode_, followLinks_);
}

} // namespace plat
