/*
 * Runs a block cipher over a byte array, a string or a file, leaving the cipher itself to the
 * derived class through SetupKey, EncipherBlock and DecipherBlock. Encrypt and Decrypt first call
 * InitCipher unless told to continue, then hand the input to RunData or ProcessFile, which both
 * end in the virtual EncipherData or DecipherData. Those work on InputArray, OutputArray and
 * InputLength, so a file is handled by pointing these members at one chunk after another.
 */
#include "Cryptcon.h"

#include "platform/ReplacingFile.h"
#include "foundation/ProgramSwitches.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"

#include <cerrno>
#include <stdexcept>
#include <string.h> // explicit_bzero
#include <sys/random.h>
#include <vector>

TCrypto::TCrypto(int blockSize) : BlockSize(blockSize)
{
    // ProcessFile divides by BlockSize and the copies to and from Block move that many bytes, so
    // the size is bounded here once.
    if (blockSize <= 0 || blockSize > MaxBlockSize)
        throw std::invalid_argument("TCrypto: unsupported block size");
}

TCrypto::~TCrypto()
{
    // explicit_bzero is used because a compiler may drop a plain memset on memory about to be
    // released.
    if (!Key.empty())
        explicit_bzero(Key.data(), Key.size());
    if (iv_)
        explicit_bzero(iv_.get(), static_cast<std::size_t>(BlockSize));
    explicit_bzero(Block, sizeof Block);
}

std::uint8_t *TCrypto::IVRegister()
{
    if (!iv_)
        iv_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(BlockSize));
    return iv_.get();
}

void TCrypto::BlockError()
{
    plat::MessageRequest box;
    box.caption = Identity().title;
    box.text = "block error";
    plat::prompter().message(box);
}

void TCrypto::GenerateIV()
{
    // 93 characters from "!" to "}"; bytes of 186 and above are drawn again so that each is equally likely.
    constexpr unsigned Range = '}' - '!' + 1;
    // 256 % 93 is 70, so the limit is 186. Byte 185 gives 92, which is "}"; taking 186 to 255 as
    // well would give the first 70 characters three source bytes instead of two.
    constexpr unsigned Limit = 256 - 256 % Range;
    std::string iv;
    iv.reserve(static_cast<std::size_t>(BlockSize));
    std::uint8_t pool[64];
    while (iv.size() < static_cast<std::size_t>(BlockSize)) {
        const ssize_t got = ::getrandom(pool, sizeof pool, 0);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            throw std::runtime_error("No random bytes for the initial vector");
        }
        for (ssize_t i = 0; i < got && iv.size() < static_cast<std::size_t>(BlockSize); ++i)
            if (pool[i] < Limit)
                iv += static_cast<char>('!' + pool[i] % Range);
    }
    // Assigned only once complete, so a failed draw leaves IVector as it was.
    IVector = std::move(iv);
}

void TCrypto::LoadIV()
{
    if (IVector.empty())
        GenerateIV();
    std::uint8_t *reg = IVRegister();
    // A vector shorter than a block is completed with zero bytes rather than read past its end.
    const std::size_t have = std::min(IVector.size(), static_cast<std::size_t>(BlockSize));
    // With 8-byte blocks, a 5-byte vector is followed by three zeros, and a longer one gives only
    // its first 8 bytes.
    std::memset(reg, 0, static_cast<std::size_t>(BlockSize));
    std::memcpy(reg, IVector.data(), have);
}

void TCrypto::InitCipher()
{
    SetupKey();
    if (CipherMode != TCipherMode::ECBMode)
        LoadIV();
}

void TCrypto::EncipherData()
{
    RunEncipher([this](const std::uint8_t *src, std::uint8_t *dst) {
        std::memcpy(Block, src, static_cast<std::size_t>(BlockSize));
        EncipherBlock();
        std::memcpy(dst, Block, static_cast<std::size_t>(BlockSize));
    });
}

void TCrypto::DecipherData()
{
    // Two callbacks are passed because CFB deciphers with the forward cipher, while ECB and CBC
    // need the inverse.
    RunDecipher(
        [this](const std::uint8_t *src, std::uint8_t *dst) {
            std::memcpy(Block, src, static_cast<std::size_t>(BlockSize));
            EncipherBlock();
            std::memcpy(dst, Block, static_cast<std::size_t>(BlockSize));
        },
        [this](const std::uint8_t *src, std::uint8_t *dst) {
            std::memcpy(Block, src, static_cast<std::size_t>(BlockSize));
            DecipherBlock();
            std::memcpy(dst, Block, static_cast<std::size_t>(BlockSize));
        });
}

void TCrypto::RunData(bool enciphering)
{
    if (InputLength > 0 && (InputArray == nullptr || OutputArray == nullptr))
        throw std::invalid_argument("TCrypto: no input or output buffer");
    if (enciphering)
        EncipherData();
    else
        DecipherData();
}

void TCrypto::Encrypt(bool Continue)
{
    // Continuing keeps the key setup and the register, so long data can be passed in pieces after
    // a first call with Continue false.
    if (!Continue)
        InitCipher();
    switch (InputType) {
    case TSourceType::SourceFile: ProcessFile(true); break;
    case TSourceType::SourceByteArray: RunData(true); break;
    case TSourceType::SourceString:
        InputArray = reinterpret_cast<const std::uint8_t *>(InputString.data());
        InputLength = static_cast<int>(std::min<std::size_t>(InputString.size(), INT32_MAX));
        RunData(true);
        break;
    }
}

void TCrypto::Decrypt(bool Continue)
{
    if (!Continue)
        InitCipher();
    switch (InputType) {
    case TSourceType::SourceFile: ProcessFile(false); break;
    case TSourceType::SourceByteArray: RunData(false); break;
    case TSourceType::SourceString: break;
    }
}

void TCrypto::ProcessFile(bool enciphering)
{
    plat::FileStream input(InputFilePath, plat::FileMode::OpenRead);
    plat::ReplacingFile output(OutputFilePath);
    const auto bs = static_cast<std::size_t>(BlockSize);
    // The spare block leaves room for padding a chunk.
    std::vector<std::uint8_t> in(FileChunk + bs), out(FileChunk + bs);
    const std::uint8_t *savedIn = InputArray;
    std::uint8_t *savedOut = OutputArray;
    const int savedLength = InputLength;
    for (;;) {
        std::size_t got = input.read(in.data(), FileChunk);
        if (got == 0)
            break;
        if (enciphering && got % bs != 0) {
            // With 8-byte blocks, 13 bytes become (13 + 7) / 8 * 8 = 16, the last three zero. The
            // original length is not recorded here, so deciphering returns those zeros too.
            const std::size_t padded = (got + bs - 1) / bs * bs;
            std::memset(in.data() + got, 0, padded - got);
            got = padded;
        }
        InputArray = in.data();
        OutputArray = out.data();
        InputLength = static_cast<int>(got);
        // After the padding, only deciphering can meet a partial block here.
        const bool blockable = CipherMode == TCipherMode::CFBMode || got % bs == 0;
        if (enciphering)
            EncipherData();
        else
            DecipherData();
        // A chunk the mode refused ("block error") is not written: its output was never produced.
        if (blockable)
            output.stream().writeBuffer(out.data(), got);
        // A last chunk padded up to exactly FileChunk goes round once more and ends on the empty
        // read.
        if (got < FileChunk)
            break;
    }
    InputArray = savedIn;
    OutputArray = savedOut;
    InputLength = savedLength;
    // Reached only after the last chunk; an exception on the way skips the commit.
    output.commit();
}
