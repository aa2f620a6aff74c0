// The server blocks and the password scrambling: every byte value survives scrambling at lengths around the key,
// a scrambled password with "=", CR and LF survives the block and the profile file, flags are exactly "1", and
// the ten FTP setters keep block and record in step; a block from before the encryption line requires none; the
// trusted certificate and the authorities file are lines of the server's own block.
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/CameraServices.h"
#include "platform/ByteStream.h"

#include <gtest/gtest.h>

using namespace cam;

namespace {

// Back reads what P wrote to its file.
void ReadBack(const TUserProfile &p, TUserProfile &back)
{
    plat::MemoryStream m;
    p.WriteStream(m);
    m.setPosition(0);
    back.ReadStream(m);
}

} // namespace

TEST(Scrambling, UndoesItselfKeepsLengthAndMatchesTheReference)
{
    std::string ref("\x00\xffpass", 6);
    ScrambleString(ref, "Key!");
    EXPECT_EQ(ref, std::string("\xdf\x06\x2a\x4a\x1d\x52", 6));

    const std::string key = ScrambleKey();
    ASSERT_EQ(key.size(), 65u);
    for (std::size_t n : {0u, 1u, 65u, 300u}) {
        for (int start = 0; start < 256; ++start) {
            std::string plain;
            for (std::size_t i = 0; i < n; ++i)
                plain += static_cast<char>((start + i) & 0xFF);
            std::string s = ScramblePassword(plain);
            EXPECT_EQ(s.size(), plain.size());
            EXPECT_EQ(UnscramblePassword(s), plain) << n << " " << start;
        }
    }
    std::string untouched = "abc";
    ScrambleString(untouched, "");
    EXPECT_EQ(untouched, "abc");
}

TEST(ServerBlocks, AScrambledPasswordWithBreaksSurvivesBlockAndFile)
{
    TUserProfile p;
    // A plain text whose scrambled form holds "=", CR and LF.
    std::string scrambled = "a=b\r\nc=\n\rz";
    p.SetFTPPassword(scrambled);
    TFtpServerInfo info;
    ReadCurrentServer(p, info);
    EXPECT_EQ(info.Password, scrambled);

    TUserProfile back;
    ReadBack(p, back);
    EXPECT_EQ(back.FTPPassword(), scrambled);
    EXPECT_EQ(back.FTPServerList.size(), 12u);
    ReadCurrentServer(back, info);
    EXPECT_EQ(info.Password, scrambled);
    EXPECT_EQ(UnscramblePassword(ScramblePassword(scrambled)), scrambled);
}

TEST(ServerBlocks, FlagsAreExactlyOne)
{
    for (const char *v : {"", "0", "true", " 1", "1 ", "01"})
        EXPECT_FALSE(IsFlagOne(v)) << v;
    EXPECT_TRUE(IsFlagOne("1"));
    EXPECT_TRUE(IsAllDigits("0012"));
    EXPECT_FALSE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("-1"));
}

TEST(ServerBlocks, SettersMirrorIntoTheBlockAndTheRecordByExactName)
{
    TUserProfile p;
    p.FTPServerList.insert(p.FTPServerList.end(),
                           {"<Other>", "Location=other.example", "Username=bob", "Password=x=y", "Dir=/pub",
                            "Port=2121", "Rename=true", "Proxy=", "UseProxy=1", "ImageName=o.jpg", "</Other>"});
    CurrentServerRecord() = {};
    CurrentServerRecord().Name = "Default";
    p.SetFTPServer("cam.example");
    p.SetProxyServerUse(true);
    EXPECT_EQ(p.FTPServerList[1], "Location=cam.example");
    EXPECT_EQ(p.FTPServerList[8], "UseProxy=1");
    EXPECT_EQ(CurrentServerRecord().Location, "cam.example");

    ASSERT_TRUE(SelectServer(p, "other"));
    EXPECT_EQ(p.FTPDefaultServer, "other");
    EXPECT_EQ(p.FTPServer(), "other.example");
    EXPECT_EQ(p.FTPPassword(), "x=y");
    EXPECT_FALSE(p.FTPRename());
    EXPECT_EQ(p.FTPServerList[12 + 6], "Rename=0");
    // The record is "Default" and the block was found as "other": the record stays as it was.
    EXPECT_EQ(CurrentServerRecord().Location, "cam.example");
    EXPECT_FALSE(SelectServer(p, "Missing"));

    TStrings names{"kept"};
    ListServerNames(p, names);
    EXPECT_EQ(names, (TStrings{"kept", "Default", "Other"}));
}

TEST(ServerBlocks, AShortBlockIsNotWrittenPastTheList)
{
    TStrings list{"<Cut>", "Location=a"};
    SetServerBlockValue(list, "cut", "z", 9);
    SetServerBlockValue(list, "cut", "b", 1);
    EXPECT_EQ(list, (TStrings{"<Cut>", "Location=b"}));
}

// A block from before the encryption line (11 lines) requires nothing and keeps its shape until the user requires
// encryption, when the line goes in before the closing line; the choice follows the server chosen and the file.
TEST(ServerBlocks, TheEncryptionLineIsOptionalAndFollowsTheChosenServer)
{
    TUserProfile p;
    EXPECT_EQ(p.FTPServerList,
              (TStrings{"<Default>", "Location=", "Username=", "Password=", "Dir=", "Port=21", "Rename=1",
                        "Proxy=", "UseProxy=0", "ImageName=webcam.jpg", "RequireEncryption=0", "</Default>"}));
    const TStrings old{"<Old>",  "Location=old.example", "Username=u",      "Password=", "Dir=", "Port=21", "Rename=1",
                       "Proxy=", "UseProxy=0",           "ImageName=o.jpg", "</Old>"};
    p.FTPServerList.insert(p.FTPServerList.end(), old.begin(), old.end());
    p.SetFTPRequireEncryption(true); // the Default server's
    ASSERT_TRUE(SelectServer(p, "Old"));
    EXPECT_FALSE(p.FTPRequireEncryption());
    EXPECT_EQ(TStrings(p.FTPServerList.begin() + 12, p.FTPServerList.end()), old) << "nothing written into it";
    EXPECT_EQ(ServerBlockValue(p.FTPServerList, 12, kRequireEncryptionLine), "") << "\"</Old>\" is no value";

    p.SetFTPRequireEncryption(true);
    ASSERT_EQ(p.FTPServerList.size(), 12u + old.size() + 1);
    EXPECT_EQ(p.FTPServerList[12 + 10], "RequireEncryption=1");
    EXPECT_EQ(p.FTPServerList[12 + 11], "</Old>");
    TFtpServerInfo info;
    ReadCurrentServer(p, info);
    EXPECT_TRUE(info.RequireEncryption);
    EXPECT_EQ(info.ImageName, "o.jpg");

    ASSERT_TRUE(SelectServer(p, "Default"));
    EXPECT_TRUE(p.FTPRequireEncryption());
    p.SetFTPRequireEncryption(false);
    EXPECT_EQ(p.FTPServerList[10], "RequireEncryption=0");

    TUserProfile back;
    ReadBack(p, back);
    EXPECT_EQ(back.FTPServerList, p.FTPServerList);
    EXPECT_FALSE(back.FTPRequireEncryption());
    ASSERT_TRUE(SelectServer(back, "old"));
    EXPECT_TRUE(back.FTPRequireEncryption());
    EXPECT_EQ(back.FTPServer(), "old.example");
}

// The trusted certificate and the authorities file go into the chosen server's block before its closing line, found
// by their key wherever the encryption line is or is not; the other servers keep theirs, and the file keeps both.
TEST(ServerBlocks, TheTrustedCertificateAndAuthoritiesFileBelongToTheirServer)
{
    TUserProfile p;
    const TStrings old{"<Old>",  "Location=nas.home", "Username=u",      "Password=", "Dir=", "Port=21", "Rename=1",
                       "Proxy=", "UseProxy=0",        "ImageName=o.jpg", "</Old>"};
    p.FTPServerList.insert(p.FTPServerList.end(), old.begin(), old.end());
    ASSERT_TRUE(SelectServer(p, "Old"));
    EXPECT_EQ(CurrentServerValue(p, kCertificateKey), "");
    SetCurrentServerValue(p, kCaFileKey, "");
    EXPECT_EQ(TStrings(p.FTPServerList.begin() + 12, p.FTPServerList.end()), old) << "nothing to keep, no line";

    SetCurrentServerValue(p, kCertificateKey, "AB:CD");
    p.SetFTPRequireEncryption(true); // its line goes in before the certificate's
    SetCurrentServerValue(p, kCaFileKey, "/home/me/authority.pem");
    EXPECT_EQ(TStrings(p.FTPServerList.begin() + 21, p.FTPServerList.end()),
              (TStrings{"ImageName=o.jpg", "RequireEncryption=1", "Certificate=AB:CD", "CAFile=/home/me/authority.pem",
                        "</Old>"}));
    EXPECT_TRUE(p.FTPRequireEncryption());

    ASSERT_TRUE(SelectServer(p, "Default"));
    EXPECT_EQ(CurrentServerValue(p, kCertificateKey), "");
    SetCurrentServerValue(p, kCertificateKey, "EF:01");
    EXPECT_EQ(p.FTPServerList[11], "Certificate=EF:01");
    EXPECT_EQ(p.FTPServerList[12], "</Default>");

    TUserProfile back;
    ReadBack(p, back);
    EXPECT_EQ(back.FTPServerList, p.FTPServerList);
    EXPECT_EQ(CurrentServerValue(back, kCertificateKey), "EF:01");
    ASSERT_TRUE(SelectServer(back, "Old"));
    EXPECT_EQ(CurrentServerValue(back, kCertificateKey), "AB:CD");
    EXPECT_EQ(CurrentServerValue(back, kCaFileKey), "/home/me/authority.pem");
    EXPECT_EQ(back.FTPServer(), "nas.home");
    SetCurrentServerValue(back, kCertificateKey, ""); // forgotten
    EXPECT_EQ(CurrentServerValue(back, kCertificateKey), "");
}
