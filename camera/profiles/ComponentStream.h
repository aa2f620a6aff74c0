// The component stream of profile files: "TPF0", the class and object names, then named typed values ended by
// zero bytes. The writer picks the smallest integer form; the reader checks every length against what is there
// and can step over any value by its type byte, so an option it does not know is skipped rather than fatal.
#pragma once

#include "platform/ByteStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cam {

// The type bytes of the stream's values.
enum class ValueType : std::uint8_t {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    Utf8String = 20,
    Double = 21,
};

inline constexpr char kStreamSignature[] = "TPF0";

class ComponentWriter {
public:
    explicit ComponentWriter(plat::Stream &out) : out_(out) {}
    void writeHeader(const std::string &className, const std::string &objectName);
    void writeName(const std::string &name);
    void writeInteger(std::int64_t value);
    void writeBoolean(bool value);
    void writeText(const std::string &value);
    void writeIdent(const std::string &ident);
    void writeList(const std::vector<std::string> &lines);
    void writeSet(const std::vector<std::string> &names);
    // The end of the properties and the end of the (absent) children.
    void writeEnd();

private:
    void shortString(const std::string &s);
    plat::Stream &out_;
};

// One value as read; only the kinds profile options use are decoded, the rest are stepped over.
struct StreamValue {
    ValueType type = ValueType::Null;
    std::int64_t integer = 0;       // Int8, Int16, Int32, Int64; False/True as 0/1
    std::string text;               // String, LString, Ident
    std::vector<std::string> items; // List of texts, Set names
    bool isInteger() const;
    bool isBoolean() const { return type == ValueType::False || type == ValueType::True; }
    bool isText() const { return type == ValueType::String || type == ValueType::LString; }
};

// Reads the stream; every fault is a plat::StreamError naming what was wrong.
class ComponentReader {
public:
    explicit ComponentReader(plat::Stream &in) : in_(in) {}
    // Checks the signature and returns the class name (the object name is read and dropped).
    std::string readHeader();
    // The next property name; empty at the end of the properties.
    std::string readName();
    StreamValue readValue();
    // Steps over the next value, whatever its type, without keeping it.
    void skipNextValue() { skipValue(static_cast<ValueType>(in_.readU8()), 0); }
    // The end of the children: a zero byte.
    void readEnd();

private:
    std::string shortString();
    void skipValue(ValueType type, int depth);
    plat::Stream &in_;
};

} // namespace cam
