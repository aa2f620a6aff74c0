// The raw bytes of an object's record, for the few tests that pin a stored layout byte for byte (a golden record)
// or build an unusual record on purpose (a cleared field, bytes no program writes). Every other test reads and
// writes an object's fields through its kind's view (document/VekObjects.h), as the program does.
#pragma once

#include "document/VekKinds.h"

#include <cstddef>
#include <cstdint>

namespace recordbytes {

inline int Byte(const TVekRecord &r, std::size_t offset)
{
    return r.u8(offset);
}
inline int Int16(const TVekRecord &r, std::size_t offset)
{
    return r.i16(offset);
}
inline void SetByte(TVekRecord &r, std::size_t offset, std::uint8_t value)
{
    r.setU8(offset, value);
}

} // namespace recordbytes
