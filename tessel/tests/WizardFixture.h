// The fixture profile of the page wizard's tests, written by the camera line's own profile writer into
// "User/DefaultPro.wcp" of the test's camera folder: 320 x 240 pictures uploaded every 30 s, a Dara Dad address,
// and three server blocks ("Default", "Alpha" with a password holding "<x>" and the image
// "http://cam.example.org/webcam.jpg", "beta" without an image name), "Alpha" the default and so the source of the
// profile's own FTP options (the profile keeps them in step with its default block).
#pragma once

#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/UserProfileUnit.h"

#include <string>

namespace tessel_test {

inline cam::TStrings ServerBlock(const std::string &name, const std::string &host, const std::string &user,
                                 const std::string &password, const std::string &dir, const std::string &port,
                                 const std::string &image)
{
    return {"<" + name + ">", "Location=" + host,   "Username=" + user, "Password=" + cam::ScramblePassword(password),
            "Dir=" + dir,     "Port=" + port,       "Rename=1",         "Proxy=",
            "UseProxy=0",     "ImageName=" + image, "</" + name + ">"};
}

// Writes the fixture; Servers replaces the three blocks when given.
inline void WriteFixtureProfile(const cam::TStrings &servers = {}, const std::string &defaultServer = "Alpha")
{
    cam::TUserProfile p;
    p.CaptureWidth = 320;
    p.CaptureHeight = 240;
    p.FTPUploadInterval = 30;
    p.IPAddress = "192.0.2.7";
    p.LocalIPPort = 8080;
    if (servers.empty()) {
        p.FTPServerList = ServerBlock("Default", "", "", "", "", "21", "webcam.jpg");
        for (const auto &block : {ServerBlock("Alpha", "ftp.alpha.example", "al", "pa<x>ss", "www", "2121",
                                              "http://cam.example.org/webcam.jpg"),
                                  ServerBlock("beta", "ftp.beta.example", "be", "b", "", "21", "")})
            p.FTPServerList.insert(p.FTPServerList.end(), block.begin(), block.end());
    } else {
        p.FTPServerList = servers;
    }
    if (!cam::SelectServer(p, defaultServer))
        p.FTPDefaultServer = defaultServer; // a default naming no block
    cam::TStorageCfg(cam::DefaultProfileFile()).Save(p);
}

} // namespace tessel_test
