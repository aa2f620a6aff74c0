// The Blowfish cipher (64-bit blocks, keys of 8 to 65 bytes) on the block-mode base; it enciphers the texts of
// protected pages.
#pragma once

#include "Cryptcon.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TBlowFish : public TCrypto {
public:
    TBlowFish();
    ~TBlowFish() override;

    // The published initial tables: the P-array, then the four S-boxes, from the hexadecimal digits of pi.
    static const std::uint32_t InitialP[18];
    static const std::uint32_t InitialS[4][256];

protected:
    void EncipherBlock() override;
    void DecipherBlock() override;
    void SetupKey() override;
    void EncipherData() override;
    void DecipherData() override;

    void InitTables();
    void KeySchedule();

private:
    struct Tables {
        std::uint32_t P[18];
        std::uint32_t S[4][256];
    };

    inline std::uint32_t F(std::uint32_t x) const;
    inline void Encipher(std::uint32_t &left, std::uint32_t &right) const;
    inline void Decipher(std::uint32_t &left, std::uint32_t &right) const;
    inline void EncipherBytes(const std::uint8_t *src, std::uint8_t *dst) const;
    inline void DecipherBytes(const std::uint8_t *src, std::uint8_t *dst) const;
    // Several independent blocks at once: their table lookups overlap instead of waiting on one another.
    template <std::size_t Lanes, bool Enciphering> inline void CipherLanes(std::uint32_t *l, std::uint32_t *r) const;
    template <bool Enciphering> void RunEcb(const std::uint8_t *in, std::uint8_t *out, std::size_t n) const;
    void EncipherCbc(const std::uint8_t *in, std::uint8_t *out, std::size_t n, std::uint8_t *iv) const;
    void DecipherCbc(const std::uint8_t *in, std::uint8_t *out, std::size_t n, std::uint8_t *iv) const;
    bool WholeBlocks() const;

    std::unique_ptr<Tables> t_;
};
