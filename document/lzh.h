// LZSS with adaptive Huffman coding (the LZHUF parameters: a 4096-byte ring buffer, matches of 3 to 60 bytes,
// 314 symbols), the slower and stronger coder of the compression container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class ElzhException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TLZH {
public:
    // The call-backs move up to n bytes and report how many they moved; a read of 0 is the end of the input.
    using ReadFn = std::function<std::size_t(std::uint8_t *buffer, std::size_t n)>;
    using WriteFn = std::function<std::size_t(const std::uint8_t *buffer, std::size_t n)>;

    enum class Status {
        Ok,
        ReadFailed,  // decoding needed bits beyond the end of its input
        WriteFailed, // a write moved fewer bytes than it was given
        Overrun,     // the last match reached past the size to produce
    };

    TLZH();
    virtual ~TLZH();
    TLZH(const TLZH &) = delete;
    TLZH &operator=(const TLZH &) = delete;

    // Codes the whole input; `count` receives the number of input bytes.
    Status Encode(const WriteFn &write, const ReadFn &read, std::int64_t &count);
    // Produces exactly `size` bytes, reading no bit beyond the end of the input.
    Status Decode(std::int64_t size, const WriteFn &write, const ReadFn &read);

protected:
    struct Tables;
    struct TablesDeleter {
        void operator()(Tables *t) const;
    };
    using TablesPtr = std::unique_ptr<Tables, TablesDeleter>;
    // The dictionary and tree tables of one coding run; nothing (or std::bad_alloc) when there is no memory for
    // them, which the coder raises as ElzhException.
    virtual TablesPtr AllocateTables();

private:
    TablesPtr t_;
};
