// The MD5 digest (RFC 1321) of a file, a byte array or a string, and the salted, letter-coded digest from which
// the document header's check code is taken.
#pragma once

#include "Cryptcon.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TMD5 {
public:
    TSourceType InputType = TSourceType::SourceFile;
    std::string InputFilePath; // UTF-8 path
    std::string InputString;
    int InputLength = 0;                      // bytes at InputArray; set from InputString for SourceString
    const std::uint8_t *InputArray = nullptr; // input of SourceByteArray
    std::uint8_t *OutputArray = nullptr;      // the caller's 16-byte digest buffer

    // Digests the input into OutputArray. File errors reach the caller as plat::StreamError.
    void ComputeDigest();

    // The state of the running digest; Init starts it, Update feeds it, StoreDigest finishes it.
    std::uint32_t A = 0, B = 0, C = 0, D = 0;
    void Init();
    void Update(const std::uint8_t *data, std::size_t n);
    void StoreDigest(std::uint8_t *out);

    static std::array<std::uint8_t, 16> Digest(std::string_view bytes);

private:
    void Transform(const std::uint8_t *block);

    std::uint8_t buffer_[64] = {};
    std::uint64_t length_ = 0; // bytes fed so far
};

// Turns every zero byte of the digest into 1.
void ReplaceNulBytes(std::array<std::uint8_t, 16> &digest);
// Each byte as two letters: "A" + its low four bits, then "A" + its high four bits.
std::string BytesToLetters(const std::array<std::uint8_t, 16> &digest);
// 32 letters from "A" to "P" made of the MD5 digest of Text followed by the program's salt; empty for an empty Text.
std::string SaltedDigest(const std::string &Text);
