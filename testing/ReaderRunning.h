// The reader's program identity for the life of an object, as Glassleaf's start-up sets it, and the identity from
// before put back afterwards: what the engine does only in the reader (its own password store and question,
// its checks on opening) runs in a test program of the writer.
#pragma once

#include "foundation/ProgramSwitches.h"

namespace testing_support {

class ReaderRunning {
public:
    ReaderRunning() : saved_(Identity()) { SetIdentity(ProgramIdentity::readerProgram()); }
    ~ReaderRunning() { SetIdentity(saved_); }
    ReaderRunning(const ReaderRunning &) = delete;
    ReaderRunning &operator=(const ReaderRunning &) = delete;

private:
    ProgramIdentity saved_;
};

} // namespace testing_support
