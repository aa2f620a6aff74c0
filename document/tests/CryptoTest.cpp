// The Blowfish component against the digits of pi, the published test vectors and OpenSSL's Blowfish, and the block
// modes of its base: lengths, the "block error" box, chaining across calls, the initial vector and file mode.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "document/Blowunit.h"

#include "platform/ByteStream.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads whole pairs only, so an odd last digit is left out; "4EF" gives the single byte 0x4E.
Bytes fromHex(const std::string &hex)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The bytes depend on the generator's state, so the order of calls decides the data of a test;
// with a fixed seed each run sees the same.
Bytes randomBytes(std::mt19937 &rng, std::size_t n)
{
    Bytes b(n);
    for (auto &x : b)
        x = static_cast<std::uint8_t>(rng());
    return b;
}

// Runs our cipher over `in` in one call and returns the output.
Bytes run(TBlowFish &bf, const Bytes &in, bool encrypt, bool keepChain = false)
{
    // The 0xEE filling shows whether the cipher wrote anything: the block error test expects to
    // find it unchanged.
    Bytes out(in.size(), 0xEE);
    // The cipher object keeps the pointers and the length after this call; a test that goes on
    // using it directly must set the pointers anew.
    bf.InputType = TSourceType::SourceByteArray;
    bf.InputArray = in.data();
    bf.OutputArray = out.data();
    bf.InputLength = static_cast<int>(in.size());
    if (encrypt)
        bf.Encrypt(keepChain);
    else
        bf.Decrypt(keepChain);
    return out;
}

// pi = 16 atan(1/5) - 4 atan(1/239) in fixed point: word 0 is the integer part, then 32-bit fraction words.
class Fixed {
public:
    explicit Fixed(std::size_t words) : w_(words + 1, 0) {}
    static Fixed one(std::size_t words)
    {
        Fixed f(words);
        f.w_[0] = 1;
        return f;
    }
    bool zero() const
    {
        for (auto v : w_)
            if (v)
                return false;
        return true;
    }
    // Long division from the most significant word: the remainder is below d, so each quotient
    // fits 32 bits. What falls below the last word is cut off.
    void div(std::uint32_t d)
    {
        std::uint64_t r = 0;
        for (auto &v : w_) {
            const std::uint64_t cur = (r << 32) | v;
            v = static_cast<std::uint32_t>(cur / d);
            r = cur % d;
        }
    }
    // Works upwards from the last word; a carry out of word 0 would be lost, so the integer part
    // must stay below 2^32.
    void mul(std::uint32_t m)
    {
        std::uint64_t carry = 0;
        for (std::size_t i = w_.size(); i-- > 0;) {
            const std::uint64_t cur = static_cast<std::uint64_t>(w_[i]) * m + carry;
            w_[i] = static_cast<std::uint32_t>(cur);
            carry = cur >> 32;
        }
    }
    void add(const Fixed &o)
    {
        std::uint64_t carry = 0;
        for (std::size_t i = w_.size(); i-- > 0;) {
            const std::uint64_t cur = static_cast<std::uint64_t>(w_[i]) + o.w_[i] + carry;
            w_[i] = static_cast<std::uint32_t>(cur);
            carry = cur >> 32;
        }
    }
    // The value must not be smaller than o, as there is no sign and a last borrow is dropped.
    void sub(const Fixed &o)
    {
        std::int64_t borrow = 0;
        for (std::size_t i = w_.size(); i-- > 0;) {
            std::int64_t cur = static_cast<std::int64_t>(w_[i]) - o.w_[i] - borrow;
            borrow = cur < 0;
            // A negative word borrows 2^32 from the next higher one: 0 - 1 gives 0xFFFFFFFF with
            // borrow 1.
            if (cur < 0)
                cur += std::int64_t{1} << 32;
            w_[i] = static_cast<std::uint32_t>(cur);
        }
    }
    std::uint32_t operator[](std::size_t i) const { return w_[i]; }

private:
    std::vector<std::uint32_t> w_;
};

// Sums 1/x - 1/(3x^3) + 1/(5x^5) and so on. term holds the bare power and t the divided copy, so
// the division by 2k + 1 does not spread to later terms; the loop ends when the power is cut to
// zero. x * x must fit 32 bits: 239 gives 57121.
Fixed arctanInverse(std::uint32_t x, std::size_t words)
{
    Fixed sum(words);
    Fixed term = Fixed::one(words);
    term.div(x);
    for (std::uint32_t k = 0; !term.zero(); ++k) {
        Fixed t = term;
        t.div(2 * k + 1);
        if (k % 2 == 0)
            sum.add(t);
        else
            sum.sub(t);
        term.div(x * x);
    }
    return sum;
}

} // namespace

TEST(BlowfishTables, AreTheHexadecimalDigitsOfPi)
{
    // 18 words of P followed by four boxes of 256, 1042 in all.
    constexpr std::size_t Words = 18 + 4 * 256;
    // The two extra words take up the cutting errors: some 7200 terms for 1/5 each lose only a few
    // units of the last word.
    Fixed pi = arctanInverse(5, Words + 2);
    // Computed as 4 * (4 * atan(1/5) - atan(1/239)), which equals the formula above and keeps the
    // difference positive.
    pi.mul(4);
    Fixed b = arctanInverse(239, Words + 2);
    pi.sub(b);
    pi.mul(4);
    ASSERT_EQ(pi[0], 3u);
    for (std::size_t i = 0; i < 18; ++i)
        ASSERT_EQ(TBlowFish::InitialP[i], pi[1 + i]) << "P" << i;
    // The boxes follow P without a gap: S[1][0] is word 275 of pi, that is 1 + 18 + 256.
    for (std::size_t s = 0; s < 4; ++s)
        for (std::size_t i = 0; i < 256; ++i)
            ASSERT_EQ(TBlowFish::InitialS[s][i], pi[1 + 18 + 256 * s + i]) << "S" << s << "[" << i << "]";
}

TEST(Blowfish, PublishedEcbVectors)
{
    struct Case {
        const char *key, *plain, *cipher;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // A fresh object per case, so that no key schedule or vector is carried over.
        TBlowFish bf;
        const Bytes key = fromHex(c.key);
        // Copied by length, since keys here contain zero bytes that would end a C string.
        bf.Key.assign(key.begin(), key.end());
        bf.CipherMode = TCipherMode::ECBMode;
        EXPECT_EQ(run(bf, fromHex(c.plain), true), fromHex(c.cipher));
        EXPECT_EQ(run(bf, fromHex(c.cipher), false), fromHex(c.plain));
    }
}

TEST(Blowfish, PublishedCbcVector)
{
    TBlowFish bf;
    const Bytes key = fromHex("0123456789ABCDEFF0E1D2C3B4A59687");
    bf.Key.assign(key.begin(), key.end());
    bf.CipherMode = TCipherMode::CBCMode;
    const Bytes iv = fromHex("FEDCBA9876543210");
    bf.IVector.assign(iv.begin(), iv.end());
    // Four whole blocks: a wrong use of the vector would show in the first, wrong chaining from
    // the second on.
    Bytes plain = fromHex("37363534333231204E6F77206973207468652074696D6520666F722000000000");
    EXPECT_EQ(run(bf, plain, true), fromHex("6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC"));
}

// Every mode over random keys of 8 to 65 bytes and random data, against OpenSSL in both directions.
TEST(Blowfish, AgreesWithOpenSslOnRandomKeysInEveryMode)
{
    std::mt19937 rng(20240611);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 8 to 65, each at least three times in 200 rounds, so both limits of the
        // accepted range are met.
        const std::size_t keyLength = 8 + round % 58;
        const Bytes key = randomBytes(rng, keyLength);
        const Bytes ivBytes = randomBytes(rng, 8);
        BF_KEY ref;
        BF_set_key(&ref, static_cast<int>(key.size()), key.data());
        for (const TCipherMode mode : {TCipherMode::ECBMode, TCipherMode::CBCMode, TCipherMode::CFBMode}) {
            SCOPED_TRACE(::testing::Message()
                         << "round " << round << " key " << keyLength << " mode " << static_cast<int>(mode));
            std::size_t n = rng() % 9000;
            // ECB and CBC take whole blocks only, so 8999 becomes 8992; CFB keeps odd lengths.
            if (mode != TCipherMode::CFBMode)
                n -= n % 8;
            const Bytes plain = randomBytes(rng, n);
            Bytes expected(n);
            // OpenSSL writes the running vector back, so each mode needs its own copy.
            Bytes iv = ivBytes;
            if (mode == TCipherMode::ECBMode) {
                for (std::size_t i = 0; i < n; i += 8)
                    BF_ecb_encrypt(plain.data() + i, expected.data() + i, &ref, BF_ENCRYPT);
            } else if (mode == TCipherMode::CBCMode) {
                BF_cbc_encrypt(plain.data(), expected.data(), static_cast<long>(n), &ref, iv.data(), BF_ENCRYPT);
            } else {
                int num = 0;
                BF_cfb64_encrypt(plain.data(), expected.data(), static_cast<long>(n), &ref, iv.data(), &num,
                                 BF_ENCRYPT);
            }
            TBlowFish bf;
            bf.Key.assign(key.begin(), key.end());
            bf.CipherMode = mode;
            bf.IVector.assign(ivBytes.begin(), ivBytes.end());
            const Bytes cipher = run(bf, plain, true);
            ASSERT_EQ(cipher, expected);
            // Deciphers with the same object: without keepChain the chain must begin again at
            // IVector, not where enciphering stopped.
            ASSERT_EQ(run(bf, cipher, false), plain);
        }
    }
}

TEST(Blowfish, DecipheringInPlaceGivesThePlainText)
{
    std::mt19937 rng(7);
    const Bytes plain = randomBytes(rng, 4096 + 24);
    for (const TCipherMode mode : {TCipherMode::ECBMode, TCipherMode::CBCMode, TCipherMode::CFBMode}) {
        TBlowFish bf;
        bf.Key = "a key of some length";
        bf.IVector = "12345678";
        bf.CipherMode = mode;
        Bytes buffer = run(bf, plain, true);
        // Input and output are the same memory, so the previous cipher block, which CBC and CFB
        // need, must be kept before it is overwritten. InputLength still stands from run.
        bf.InputArray = buffer.data();
        bf.OutputArray = buffer.data();
        bf.Decrypt(false);
        EXPECT_EQ(buffer, plain) << static_cast<int>(mode);
    }
}

// Out-of-range keys are emptied and give the bare initial tables: every such key enciphers alike.
TEST(Blowfish, KeysOutsideEightToSixtyFiveCharactersGiveTheKeylessCipher)
{
    const Bytes plain = fromHex("0123456789ABCDEF0011223344556677");
    auto encipher = [&](const std::string &key, std::string *keyAfter = nullptr) {
        TBlowFish bf;
        bf.Key = key;
        bf.CipherMode = TCipherMode::ECBMode;
        Bytes out = run(bf, plain, true);
        if (keyAfter)
            *keyAfter = bf.Key;
        return out;
    };
    std::string after;
    // The empty key is the yardstick for the two lengths just outside the limits, 7 and 66.
    const Bytes keyless = encipher("", &after);
    EXPECT_EQ(encipher(std::string(7, 'k'), &after), keyless);
    EXPECT_TRUE(after.empty());
    EXPECT_EQ(encipher(std::string(66, 'k'), &after), keyless);
    EXPECT_TRUE(after.empty());
    // The lengths 8 and 65 lie just inside, so the key must change the result.
    EXPECT_NE(encipher(std::string(8, 'k')), keyless);
    EXPECT_NE(encipher(std::string(65, 'k')), keyless);
    EXPECT_NE(encipher(std::string(64, 'k') + "z"), encipher(std::string(64, 'k'))); // the 65th byte counts
}

TEST(Blowfish, BrokenBlockLengthShowsBlockErrorAndLeavesTheOutput)
{
    for (const TCipherMode mode : {TCipherMode::ECBMode, TCipherMode::CBCMode}) {
        for (const bool encrypt : {true, false}) {
            testing_support::ScriptedPrompter prompter;
            prompter.expectMessage("block error");
            TBlowFish bf;
            bf.Key = "12345678";
            bf.IVector = "abcdefgh";
            bf.CipherMode = mode;
            // 12 bytes are one and a half blocks; the output must keep its filling even where the
            // first whole block would go.
            const Bytes out = run(bf, Bytes(12, 0x55), encrypt);
            EXPECT_EQ(out, Bytes(12, 0xEE));
            // The expected box was shown, and no second one followed.
            EXPECT_TRUE(prompter.finished());
            EXPECT_EQ(prompter.seen().size(), 1u);
        }
    }
}

TEST(Blowfish, CfbTakesAnyLengthAndComesBack)
{
    TBlowFish bf;
    bf.Key = "cfb key 123";
    bf.IVector = "ivector!";
    bf.CipherMode = TCipherMode::CFBMode;
    // 13 bytes make one full block and a 5-byte rest.
    const Bytes plain{'1', '3', ' ', 'b', 'y', 't', 'e', 's', ' ', 'l', 'o', 'n', 'g'};
    const Bytes cipher = run(bf, plain, true);
    EXPECT_EQ(cipher.size(), 13u);
    EXPECT_NE(cipher, plain);
    EXPECT_EQ(run(bf, cipher, false), plain);
}

// With Continue the IV register carries on: two calls of whole blocks equal one call; a short CFB piece shifts
// its cipher bytes into the register.
TEST(Blowfish, ContinueChainsTheModesAcrossCalls)
{
    std::mt19937 rng(11);
    const Bytes plain = randomBytes(rng, 64);
    for (const TCipherMode mode : {TCipherMode::CBCMode, TCipherMode::CFBMode}) {
        TBlowFish whole;
        whole.Key = "chained key";
        whole.IVector = "IVIVIVIV";
        whole.CipherMode = mode;
        const Bytes expected = run(whole, plain, true);

        TBlowFish split;
        split.Key = "chained key";
        split.IVector = "IVIVIVIV";
        split.CipherMode = mode;
        // Without keepChain the first part starts from IVector; only the second, with it, goes on
        // from the register. The cut at 24 lies on a block boundary.
        const Bytes first = run(split, Bytes(plain.begin(), plain.begin() + 24), true);
        const Bytes second = run(split, Bytes(plain.begin() + 24, plain.end()), true, true);
        Bytes joined = first;
        joined.insert(joined.end(), second.begin(), second.end());
        EXPECT_EQ(joined, expected) << static_cast<int>(mode);
    }

    // CFB after a 3-byte piece: the register is the old one shifted left by 3 and the 3 cipher bytes.
    TBlowFish a;
    a.Key = "chained key";
    a.IVector = "IVIVIVIV";
    a.CipherMode = TCipherMode::CFBMode;
    const Bytes c1 = run(a, Bytes(plain.begin(), plain.begin() + 3), true);
    // These 8 bytes follow a 3-byte piece, so they are a whole block enciphered with the shifted
    // register.
    const Bytes c2 = run(a, Bytes(plain.begin() + 3, plain.begin() + 11), true, true);

    TBlowFish b;
    b.Key = "chained key";
    // Five characters of the old vector, "VIVIV", and three cipher bytes make 8 again.
    std::string shifted = std::string("IVIVIVIV").substr(3) + std::string(c1.begin(), c1.end());
    b.IVector = shifted;
    b.CipherMode = TCipherMode::CFBMode;
    EXPECT_EQ(run(b, Bytes(plain.begin() + 3, plain.begin() + 11), true), c2);
}

TEST(Blowfish, GeneratedVectorIsPrintableAndFresh)
{
    TBlowFish bf;
    bf.GenerateIV();
    ASSERT_EQ(bf.IVector.size(), 8u);
    for (char c : bf.IVector) {
        EXPECT_GE(c, '!');
        EXPECT_LE(c, '}');
    }
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        bf.GenerateIV();
        seen.insert(bf.IVector);
    }
    // A few repeats are allowed, so chance alone should not fail the test, while a constant vector
    // would.
    EXPECT_GT(seen.size(), 15u);

    // CBC with no vector makes one first and uses it.
    TBlowFish enc;
    enc.Key = "key for iv";
    enc.CipherMode = TCipherMode::CBCMode;
    const Bytes plain(16, 'x');
    const Bytes cipher = run(enc, plain, true);
    // The generated vector is left in IVector; the deciphering side cannot recover the first block
    // without it.
    ASSERT_EQ(enc.IVector.size(), 8u);
    TBlowFish dec;
    dec.Key = "key for iv";
    dec.CipherMode = TCipherMode::CBCMode;
    dec.IVector = enc.IVector;
    EXPECT_EQ(run(dec, cipher, false), plain);
}

TEST(Blowfish, StringInputEnciphersItsCharacters)
{
    TBlowFish bf;
    bf.Key = "string key";
    bf.CipherMode = TCipherMode::ECBMode;
    bf.InputType = TSourceType::SourceString;
    // run is not used here, as it sets a byte array as input. The length comes from the string:
    // Encrypt sets InputLength to 16.
    bf.InputString = "sixteen bytes!!!";
    Bytes out(16);
    bf.OutputArray = out.data();
    bf.Encrypt(false);
    EXPECT_EQ(bf.InputLength, 16);

    TBlowFish ref;
    ref.Key = "string key";
    ref.CipherMode = TCipherMode::ECBMode;
    EXPECT_EQ(run(ref, Bytes(bf.InputString.begin(), bf.InputString.end()), true), out);
}

// File mode pads the last chunk with zeros when enciphering and keeps the padding when deciphering; chunks of
// 4096 bytes chain in CBC exactly like one call.
TEST(Blowfish, FileModeEnciphersInChunks)
{
    const std::string &dir = testing_support::testRoot();
    std::mt19937 rng(3);
    // 10001 bytes are two chunks of 4096 and a rest of 1809, which is padded to 1816: 10008 in
    // all, CFB included.
    const Bytes plain = randomBytes(rng, 10001);
    plat::MemoryStream(std::string(plain.begin(), plain.end())).saveToFile(dir + "/plain.bin");
    for (const TCipherMode mode : {TCipherMode::ECBMode, TCipherMode::CBCMode, TCipherMode::CFBMode}) {
        TBlowFish enc;
        enc.Key = "file key!";
        enc.IVector = "fileIVec";
        enc.CipherMode = mode;
        enc.InputType = TSourceType::SourceFile;
        enc.InputFilePath = dir + "/plain.bin";
        enc.OutputFilePath = dir + "/cipher.bin";
        enc.Encrypt(false);
        plat::MemoryStream cipher;
        cipher.loadFromFile(dir + "/cipher.bin");
        ASSERT_EQ(cipher.size(), 10008);

        Bytes padded = plain;
        padded.resize(10008, 0);
        TBlowFish ref;
        ref.Key = "file key!";
        ref.IVector = "fileIVec";
        ref.CipherMode = mode;
        // One call over the padded data is the yardstick, so chunks must not restart the chain.
        EXPECT_EQ(run(ref, padded, true), Bytes(cipher.data().begin(), cipher.data().end()));

        TBlowFish dec;
        dec.Key = "file key!";
        dec.IVector = "fileIVec";
        dec.CipherMode = mode;
        dec.InputType = TSourceType::SourceFile;
        dec.InputFilePath = dir + "/cipher.bin";
        dec.OutputFilePath = dir + "/back.bin";
        dec.Decrypt(false);
        plat::MemoryStream back;
        back.loadFromFile(dir + "/back.bin");
        // The 7 zero bytes of padding stay, so the file comes back longer than plain.bin.
        EXPECT_EQ(back.data(), std::string(padded.begin(), padded.end()));
    }
}

TEST(Blowfish, FileModeReportsAMissingInputAndKeepsTheOutput)
{
    const std::string &dir = testing_support::testRoot();
    // An output that exists before the call shows whether it was touched: opening it for writing
    // ahead of the input would empty it.
    plat::MemoryStream(std::string("keep me")).saveToFile(dir + "/out.bin");
    TBlowFish bf;
    bf.Key = "file key!";
    bf.InputType = TSourceType::SourceFile;
    bf.InputFilePath = dir + "/missing.bin";
    bf.OutputFilePath = dir + "/out.bin";
    EXPECT_THROW(bf.Encrypt(false), plat::FileOpenError);
    plat::MemoryStream out;
    out.loadFromFile(dir + "/out.bin");
    EXPECT_EQ(out.data(), "keep me");
}
