/*
 * Writes and reads profiles as tagged binary values: a type byte precedes each value and a length
 * byte each name. A zero byte serves as the terminator, because it reads as an empty name, as
 * ValueType::Null and as the absence of children. The caller writes the header, then names each
 * followed by a value, then writeEnd, and must read in the same order, since neither class tracks
 * where it is. Types that readValue does not decode go to skipValue, which finds their size from
 * the type byte.
 */
#include "camera/profiles/ComponentStream.h"

#include <limits>

namespace cam {

namespace {

// A top-level value has depth 0, so one at depth 16 is still accepted and one at 17 throws.
constexpr int kMaxNesting = 16;

} // namespace

bool StreamValue::isInteger() const
{
    return type == ValueType::Int8 || type == ValueType::Int16 || type == ValueType::Int32 || type == ValueType::Int64;
}

void ComponentWriter::shortString(const std::string &s)
{
    // The length must fit in one byte: 256 would be stored as 0 and read back as an empty string,
    // which ends a property list or a set.
    if (s.size() > 255)
        throw plat::StreamError("Name too long for the stream: " + s.substr(0, 32));
    out_.writeU8(static_cast<std::uint8_t>(s.size()));
    out_.writeBytes(s);
}

void ComponentWriter::writeHeader(const std::string &className, const std::string &objectName)
{
    out_.writeBytes(std::string_view(kStreamSignature, 4));
    shortString(className);
    shortString(objectName);
}

void ComponentWriter::writeName(const std::string &name)
{
    shortString(name);
}

void ComponentWriter::writeInteger(std::int64_t v)
{
    // Ranges are tried from the narrowest up, so the first that fits is the smallest: 127 goes out
    // as Int8, 200 as Int16 and 40000 as Int32.
    if (v >= -128 && v <= 127) {
        out_.writeU8(static_cast<std::uint8_t>(ValueType::Int8));
        out_.writeI8(static_cast<std::int8_t>(v));
    } else if (v >= -32768 && v <= 32767) {
        out_.writeU8(static_cast<std::uint8_t>(ValueType::Int16));
        out_.writeI16(static_cast<std::int16_t>(v));
    } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        out_.writeU8(static_cast<std::uint8_t>(ValueType::Int32));
        out_.writeI32(static_cast<std::int32_t>(v));
    } else {
        out_.writeU8(static_cast<std::uint8_t>(ValueType::Int64));
        out_.writeI64(v);
    }
}

void ComponentWriter::writeBoolean(bool v)
{
    out_.writeU8(static_cast<std::uint8_t>(v ? ValueType::True : ValueType::False));
}

void ComponentWriter::writeText(const std::string &v)
{
    // shortString accepts at most 255 bytes, so a text of 255 goes out as String and one of 256 as
    // LString with a four-byte length.
    if (v.size() <= 255) {
        out_.writeU8(static_cast<std::uint8_t>(ValueType::String));
        shortString(v);
    } else {
        out_.writeU8(static_cast<std::uint8_t>(ValueType::LString));
        out_.writeU32(static_cast<std::uint32_t>(v.size()));
        out_.writeBytes(v);
    }
}

void ComponentWriter::writeIdent(const std::string &ident)
{
    out_.writeU8(static_cast<std::uint8_t>(ValueType::Ident));
    shortString(ident);
}

void ComponentWriter::writeList(const std::vector<std::string> &lines)
{
    out_.writeU8(static_cast<std::uint8_t>(ValueType::List));
    for (const std::string &line : lines)
        writeText(line);
    // A Null type byte ends the list. An empty line is not mistaken for it, since writeText gives
    // it the String type byte and a zero length.
    out_.writeU8(0);
}

void ComponentWriter::writeSet(const std::vector<std::string> &names)
{
    out_.writeU8(static_cast<std::uint8_t>(ValueType::Set));
    for (const std::string &n : names)
        shortString(n);
    // Set names carry no type byte, so this zero reads as an empty name; a name in the set must
    // therefore not be empty.
    out_.writeU8(0);
}

void ComponentWriter::writeEnd()
{
    // On reading, readName takes the first zero as an empty name and readEnd takes the second.
    out_.writeU8(0);
    out_.writeU8(0);
}

std::string ComponentReader::shortString()
{
    std::uint8_t n = in_.readU8();
    return in_.readBytes(n);
}

std::string ComponentReader::readHeader()
{
    if (in_.readBytes(4) != std::string_view(kStreamSignature, 4))
        throw plat::StreamError("Invalid stream format");
    std::string cls = shortString();
    // The object name has to be consumed so that the stream stands at the first property name.
    shortString();
    return cls;
}

std::string ComponentReader::readName()
{
    std::string name = shortString();
    return name;
}

void ComponentReader::readEnd()
{
    if (in_.readU8() != 0)
        throw plat::StreamError("Profile holds child components");
}

StreamValue ComponentReader::readValue()
{
    StreamValue v;
    v.type = static_cast<ValueType>(in_.readU8());
    switch (v.type) {
    case ValueType::Int8: v.integer = in_.readI8(); break;
    case ValueType::Int16: v.integer = in_.readI16(); break;
    case ValueType::Int32: v.integer = in_.readI32(); break;
    case ValueType::Int64: v.integer = in_.readI64(); break;
    case ValueType::False:
    case ValueType::True: v.integer = v.type == ValueType::True ? 1 : 0; break;
    case ValueType::String:
    case ValueType::Ident: v.text = shortString(); break;
    case ValueType::LString: v.text = in_.readBytes(in_.readU32()); break;
    case ValueType::List:
        for (;;) {
            // Each item is a complete value with its own type byte, which is why the closing zero
            // arrives as a Null item.
            StreamValue item = readValue();
            if (item.type == ValueType::Null)
                break;
            if (!item.isText())
                throw plat::StreamError("List item is no text");
            v.items.push_back(std::move(item.text));
        }
        break;
    case ValueType::Set:
        for (std::string n = shortString(); !n.empty(); n = shortString())
            v.items.push_back(std::move(n));
        break;
    // The type is kept while the other members stay at their defaults, so the caller can tell what
    // was passed over. Null also comes this way, which the list loop above relies on.
    default: skipValue(v.type, 0); break;
    }
    return v;
}

// Steps over a value whose type byte has been read; nested lists and collections are bounded in depth.
void ComponentReader::skipValue(ValueType type, int depth)
{
    if (depth > kMaxNesting)
        throw plat::StreamError("Values nested too deep");
    // The count is checked against the remaining bytes before the seek, so a length larger than
    // the stream throws instead of moving the position past the end.
    auto skip = [this](std::int64_t n) {
        if (n < 0 || n > in_.remaining())
            throw plat::StreamError("Stream read error");
        in_.seek(n, plat::SeekOrigin::Current);
    };
    switch (type) {
    case ValueType::Null:
    case ValueType::False:
    case ValueType::True:
    case ValueType::Nil: return;
    case ValueType::Int8: return skip(1);
    case ValueType::Int16: return skip(2);
    case ValueType::Int32:
    case ValueType::Single: return skip(4);
    case ValueType::Int64:
    case ValueType::Currency:
    case ValueType::Date:
    case ValueType::Double: return skip(8);
    case ValueType::Extended: return skip(10);
    case ValueType::String:
    case ValueType::Ident: return skip(in_.readU8());
    case ValueType::Binary:
    case ValueType::LString:
    case ValueType::Utf8String: return skip(in_.readU32());
    // The stored length counts two-byte characters; widening it before doubling keeps a large
    // count from wrapping in 32 bits.
    case ValueType::WString: return skip(2 * static_cast<std::int64_t>(in_.readU32()));
    case ValueType::Set:
        while (std::uint8_t n = in_.readU8())
            skip(n);
        return;
    case ValueType::List:
        for (auto t = static_cast<ValueType>(in_.readU8()); t != ValueType::Null;
             t = static_cast<ValueType>(in_.readU8()))
            skipValue(t, depth + 1);
        return;
    case ValueType::Collection:
        // Items: an optional integer order, then properties up to an empty name; the list ends with a zero.
        for (auto t = static_cast<ValueType>(in_.readU8()); t != ValueType::Null;
             t = static_cast<ValueType>(in_.readU8())) {
            if (t == ValueType::Int8 || t == ValueType::Int16 || t == ValueType::Int32) {
                skipValue(t, depth + 1);
                if (in_.readU8() != static_cast<std::uint8_t>(ValueType::List))
                    throw plat::StreamError("Invalid collection item");
            } else if (t != ValueType::List) {
                throw plat::StreamError("Invalid collection item");
            }
            // For the bytes 1, 1, 'A', 2, 5, 0 the item holds one property A with the Int8 value
            // 5; the last zero is the empty name that ends it.
            for (std::string name = shortString(); !name.empty(); name = shortString())
                skipValue(static_cast<ValueType>(in_.readU8()), depth + 1);
        }
        return;
    }
    throw plat::StreamError("Invalid property value type " + std::to_string(static_cast<int>(type)));
}

} // namespace cam
