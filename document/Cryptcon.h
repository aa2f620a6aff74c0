// The base of the block cipher components: where the input comes from (file, byte array, string), the key, and the
// ECB, CBC and CFB block modes run over whatever block function a cipher supplies.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

enum class TSourceType { SourceFile, SourceByteArray, SourceString };
enum class TCipherMode { ECBMode, CBCMode, CFBMode };

class TCrypto {
public:
    virtual ~TCrypto();
    TCrypto(const TCrypto &) = delete;
    TCrypto &operator=(const TCrypto &) = delete;

    std::string Key; // the key as characters (bytes)
    TSourceType InputType = TSourceType::SourceFile;
    std::string InputFilePath; // UTF-8 paths of SourceFile
    std::string OutputFilePath;
    std::string InputString; // input of SourceString (encryption only)
    int InputLength = 0;     // bytes of SourceByteArray; set from InputString for SourceString
    TCipherMode CipherMode = TCipherMode::ECBMode;
    std::string IVector; // initial vector of CBC and CFB as characters

    // The caller's buffers of SourceByteArray; output may be the input itself but must not overlap it otherwise.
    const std::uint8_t *InputArray = nullptr;
    std::uint8_t *OutputArray = nullptr;
    const int BlockSize;

    // Without Continue the key schedule is rebuilt and CBC/CFB start again from IVector; with it they chain on
    // from the IV register of the previous call.
    void Encrypt(bool Continue = false);
    void Decrypt(bool Continue = false);
    // Sets IVector to BlockSize random characters from "!" to "}".
    void GenerateIV();
    // Copies the first BlockSize characters of IVector (made first when empty) into the IV register.
    void LoadIV();

    static constexpr int MaxBlockSize = 64;
    static constexpr std::size_t FileChunk = 4096;

protected:
    explicit TCrypto(int blockSize);

    virtual void EncipherBlock() = 0; // in place on Block
    virtual void DecipherBlock() = 0;
    virtual void SetupKey() = 0;
    virtual void EncipherData();
    virtual void DecipherData();

    void InitCipher();
    // The "block error" box of ECB and CBC when the length is not a multiple of the block size.
    static void BlockError();
    std::uint8_t *IVRegister();

    // The block modes over InputLength bytes, generic in the block function `f(src, dst)` (src and dst may be the
    // same block) so that a cipher can run them with its own inlined block instead of the virtual one.
    template <class Enc> void RunEncipher(Enc &&f);
    template <class Enc, class Dec> void RunDecipher(Enc &&f, Dec &&g);

    std::uint8_t Block[MaxBlockSize] = {};

private:
    template <class Enc> void RunCFB(Enc &&f, bool enciphering);
    void ProcessFile(bool enciphering);
    void RunData(bool enciphering);

    std::unique_ptr<std::uint8_t[]> iv_;
};

template <class Enc> void TCrypto::RunEncipher(Enc &&f)
{
    const int bs = BlockSize;
    const int n = InputLength;
    if (n <= 0)
        return;
    if (CipherMode == TCipherMode::CFBMode) {
        RunCFB(f, true);
        return;
    }
    if (n % bs != 0) {
        BlockError();
        return;
    }
    const std::uint8_t *in = InputArray;
    std::uint8_t *out = OutputArray;
    if (CipherMode == TCipherMode::ECBMode) {
        for (int i = 0; i < n; i += bs)
            f(in + i, out + i);
        return;
    }
    std::uint8_t *iv = IVRegister();
    std::uint8_t tmp[MaxBlockSize] = {};
    for (int i = 0; i < n; i += bs) {
        for (int k = 0; k < bs; ++k)
            tmp[k] = static_cast<std::uint8_t>(in[i + k] ^ iv[k]);
        f(tmp, out + i);
        std::memcpy(iv, out + i, static_cast<std::size_t>(bs));
    }
}

template <class Enc, class Dec> void TCrypto::RunDecipher(Enc &&f, Dec &&g)
{
    const int bs = BlockSize;
    const int n = InputLength;
    if (n <= 0)
        return;
    if (CipherMode == TCipherMode::CFBMode) {
        RunCFB(f, false);
        return;
    }
    if (n % bs != 0) {
        BlockError();
        return;
    }
    const std::uint8_t *in = InputArray;
    std::uint8_t *out = OutputArray;
    if (CipherMode == TCipherMode::ECBMode) {
        for (int i = 0; i < n; i += bs)
            g(in + i, out + i);
        return;
    }
    std::uint8_t *iv = IVRegister();
    std::uint8_t cipher[MaxBlockSize] = {};
    for (int i = 0; i < n; i += bs) {
        std::memcpy(cipher, in + i, static_cast<std::size_t>(bs)); // the output may be the input
        g(cipher, out + i);
        for (int k = 0; k < bs; ++k)
            out[i + k] = static_cast<std::uint8_t>(out[i + k] ^ iv[k]);
        std::memcpy(iv, cipher, static_cast<std::size_t>(bs));
    }
}

template <class Enc> void TCrypto::RunCFB(Enc &&f, bool enciphering)
{
    const int bs = BlockSize;
    std::uint8_t *iv = IVRegister();
    std::uint8_t stream[MaxBlockSize] = {};
    std::uint8_t cipher[MaxBlockSize] = {};
    const std::uint8_t *in = InputArray;
    std::uint8_t *out = OutputArray;
    const auto total = static_cast<std::size_t>(InputLength);
    for (std::size_t chunk = 0; chunk < total; chunk += FileChunk) {
        const std::size_t chunkEnd = std::min(total, chunk + FileChunk);
        for (std::size_t at = chunk; at < chunkEnd; at += static_cast<std::size_t>(bs)) {
            const int piece = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(bs), chunkEnd - at));
            f(iv, stream);
            for (int k = 0; k < piece; ++k) {
                const std::uint8_t c = enciphering ? static_cast<std::uint8_t>(in[at + k] ^ stream[k]) : in[at + k];
                out[at + k] = static_cast<std::uint8_t>(in[at + k] ^ stream[k]);
                cipher[k] = c;
            }
            if (piece == bs) {
                std::memcpy(iv, cipher, static_cast<std::size_t>(bs));
            } else {
                std::memmove(iv, iv + piece, static_cast<std::size_t>(bs - piece));
                std::memcpy(iv + (bs - piece), cipher, static_cast<std::size_t>(piece));
            }
        }
    }
}
