/*
 * Finds localised texts by key in a plain text of alternating key and value lines. The constructor
 * cuts the text into lines; Find compares each line with the assembled key and passes the line
 * after the match through UnescapeLocalized. ReadLocalized adds a default for a missing key.
 * EnglishMessage runs the same lookup on a built-in table and hands back its argument when nothing
 * matches.
 */
#include "foundation/uOxLangs.h"

#include "platform/FileIdentity.h"
#include "platform/Win1252.h"

#include <algorithm>

namespace {
// The cast is needed because char may be signed: a plain 167 would then never equal a char taken
// from the text.
constexpr char kSection = static_cast<char>(167);
}

std::string UnescapeLocalized(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Only a pair is shortened; a single apostrophe passes through unchanged.
        if (c == '\'' && i + 1 < value.size() && value[i + 1] == '\'') {
            out += '\'';
            ++i;
        } else if (c == kSection) {
            // A section sign at the very end has nothing to escape and is dropped.
            if (i + 1 >= value.size())
                break;
            // The following character is consumed here, so the second of two section signs is
            // output and does not start another escape.
            const char next = value[++i];
            if (next == '!')
                out += "\r\n";
            else
                out += next;
        } else {
            out += c;
        }
    }
    return out;
}

TLocalizationText::TLocalizationText(std::string_view text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        // Empty lines are kept, since a value is found by its position right after the key: "a",
        // two line breaks and "b" give three lines.
        lines_.emplace_back(text.substr(start, i - start));
        // CR LF is one break; without this step each would add an empty line between key and
        // value.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A text that ends with a line break gets no extra empty line.
    if (start < text.size())
        lines_.emplace_back(text.substr(start));
}

std::optional<std::string> TLocalizationText::Find(std::string_view section, std::string_view ident) const
{
    std::string key = "*";
    key += section;
    key += '*';
    key += ident;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The entire line must match, so stray blanks in a key line make it unfindable. Value
        // lines are compared too; their leading character keeps them from passing for keys.
        if (!plat::sameText(lines_[i], key))
            continue;
        if (i + 1 >= lines_.size())
            return std::nullopt;
        const std::string &value = lines_[i + 1];
        // An empty value line counts as found and gives an empty text, so the default is not used.
        // It is tested first because substr(1) throws on an empty view.
        return UnescapeLocalized(value.empty() ? std::string_view() : std::string_view(value).substr(1));
    }
    return std::nullopt;
}

std::string TLocalizationText::ReadLocalized(std::string_view section, std::string_view ident,
                                             const std::string &def) const
{
    return Find(section, ident).value_or(def);
}

std::string LoadLocalizationFile(const std::string &path)
{
    // A language's texts are some hundred kilobytes; anything larger, or no file, reads as none.
    constexpr std::size_t kMaxLocalizationBytes = std::size_t(16) << 20;
    std::string why;
    // The reason for a failure is discarded; callers see just an empty text.
    return plat::readFileWithin(path, kMaxLocalizationBytes, why).value_or(std::string());
}

namespace {

// The English of the messages designed in Italian, as localisation texts (Windows-1252).
constexpr std::string_view kMessageTable =
    "*msg*Salvataggio non riuscito!\n"
    " Saving failed!\n"
    "*msg*Errore in salvataggio frames.\n"
    " Error while saving the frames.\n"
    "*msg*Errore in creazione cornice, non c'\xe8 Vekpage.\n"
    " Error while making a frame: it has no page view.\n"
    "*msg*bug: ogg immagine non deve + esser presente qui\n"
    " Internal error: a picture object must not be here.\n"
    "*msg*Errore nella catena undo list!\n"
    " Error in the chain of the undo list!\n"
    "*msg*Mah.Occorre salvare oggetti reg?\n"
    " Must the registered objects be saved?\n"
    "*msg*Non si deve usare questo!\n"
    " This must not be used!\n"
    "*msg*Attenzione: file salvato con una versione del programma anteriore alla 0.98. Non pi\xF9 supportato. "
    "UNSUPPORTED \n"
    " Warning: this file was saved by a version of the program older than 0.98, which is no longer "
    "supported.\n"
    "*msg*Errore leggendo dati da stream!\n"
    " Error reading data from a stream!\n"
    "*msg*\xe8 autopop! correggi bug!\n"
    " The pop-up menu opens by itself: this is a fault of the program.\n";

} // namespace

std::string EnglishMessage(const std::string &text)
{
    // Parsed at the first call and kept for the rest of the run.
    static const TLocalizationText table(kMessageTable);
    std::string ident = text;
    // A key occupies a single line, so an ident with breaks could never match. CR and LF are
    // replaced one by one, so CR LF becomes two blanks. If nothing matches, the untouched text is
    // returned with its breaks.
    std::replace(ident.begin(), ident.end(), '\r', ' ');
    std::replace(ident.begin(), ident.end(), '\n', ' ');
    return table.Find("msg", ident).value_or(text);
}
