// GUID text, error texts and the caller's side of failure results.
#include "platform/Com.h"

#include "platform/TextScan.h"

#include <cstdio>

namespace com {

namespace {

// Reads `digits` hex digits from text at pos; false on anything else.
bool ReadHex(std::string_view text, std::size_t &pos, int digits, std::uint64_t &out)
{
    // On failure pos stays at the offending character and out holds the digits read so far, so
    // callers use out only after true. Up to 16 digits fit.
    out = 0;
    for (int i = 0; i < digits; ++i, ++pos) {
        if (pos >= text.size())
            return false;
        const int d = plat::hexDigitValue(text[pos]);
        if (d < 0)
            return false;
        out = out << 4 | static_cast<unsigned>(d);
    }
    return true;
}

bool Expect(std::string_view text, std::size_t &pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

std::optional<Guid> Guid::Parse(std::string_view text)
{
    // The length is settled first: 36 characters, or 38 with both braces. A single brace makes 37
    // and is refused, and nothing can trail the last digit.
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}')
            return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36)
        return std::nullopt;
    Guid g;
    std::size_t pos = 0;
    std::uint64_t v = 0;
    if (!ReadHex(text, pos, 8, v) || !Expect(text, pos, '-'))
        return std::nullopt;
    g.Data1 = static_cast<std::uint32_t>(v);
    if (!ReadHex(text, pos, 4, v) || !Expect(text, pos, '-'))
        return std::nullopt;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!ReadHex(text, pos, 4, v) || !Expect(text, pos, '-'))
        return std::nullopt;
    g.Data3 = static_cast<std::uint16_t>(v);
    for (int i = 0; i < 8; ++i) {
        // The last dash falls inside Data4, after its second byte, giving the groups 8-4-4-4-12.
        if (i == 2 && !Expect(text, pos, '-'))
            return std::nullopt;
        if (!ReadHex(text, pos, 2, v))
            return std::nullopt;
        g.Data4[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
    }
    return g;
}

Guid Guid::FromString(std::string_view text)
{
    auto g = Parse(text);
    if (!g)
        throw std::invalid_argument("Not a GUID: " + std::string(text));
    return *g;
}

std::string Guid::ToString() const
{
    // The text takes 38 characters and its terminator, 39 in all.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Data1, Data2, Data3, Data4[0],
                  Data4[1], Data4[2], Data4[3], Data4[4], Data4[5], Data4[6], Data4[7]);
    return buf;
}

// The result is borrowed: it carries no reference of its own, so the caller must not release it,
// and it is good only while object is held.
IUnknown *Identity(IUnknown *object)
{
    if (!object)
        return nullptr;
    IUnknown *id = nullptr;
    if (Failed(object->QueryInterface(IUnknown::IID, reinterpret_cast<void **>(&id))) || !id)
        return nullptr;
    id->Release(); // the caller holds `object`, which keeps the identity alive
    return id;
}

QString ErrorText(IUnknown *object, HRESULT hr)
{
    if (object) {
        ComPtr<IErrorSource> source;
        // An object without IErrorSource, or with an empty message, falls through to the numeric
        // text.
        if (Succeeded(object->QueryInterface(IErrorSource::IID, source.PutVoid())) && source) {
            QString text = source->ErrorMessage();
            if (!text.isEmpty())
                return text;
        }
    }
    // The cast to unsigned keeps the usual form of the code: E_FAIL, negative as an HRESULT, reads
    // "Failure 0x80004005". Padding keeps eight digits.
    return QStringLiteral("Failure 0x%1")
        .arg(QString::number(static_cast<std::uint32_t>(hr), 16).toUpper().rightJustified(8, QLatin1Char('0')));
}

// Other success codes such as S_FALSE come back too, so callers can tell them from S_OK. The
// object may be null; the message then holds just the code.
HRESULT Check(HRESULT hr, IUnknown *object)
{
    if (Failed(hr))
        throw ComError(hr, ErrorText(object, hr).toStdString());
    return hr;
}

} // namespace com
