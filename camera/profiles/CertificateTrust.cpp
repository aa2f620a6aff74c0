/*
 * Builds the texts for a refused certificate from one TCertificateRefusal, as a question to put to
 * a user or as sentences to log. Both functions branch on Changed(), so whether Trusted is empty
 * decides between the first-certificate and the changed-certificate wording.
 */
#include "camera/profiles/CertificateTrust.h"

namespace cam {

namespace {

// This ends without a trailing blank: TrustQuestion starts its next sentence with one, while
// RefusalWords closes with this text.
constexpr const char *kWhatAChangeMeans =
    "The server's certificate may have been renewed, or someone between this computer and the server may be "
    "reading what goes to it.";

} // namespace

plat::MessageRequest TrustQuestion(const TCertificateRefusal &r)
{
    if (!r.Changed())
        return {"Untrusted Certificate",
                "No authority this computer knows vouches for the certificate of the " + r.Kind + " " + r.Host +
                    ". Its SHA-256 fingerprint is\n" + r.Fingerprint +
                    "\n\nCompare it with the fingerprint the server shows. Trust this certificate for " + r.Host + "?",
                plat::MsgIcon::Warning, plat::MsgButtons::YesNo};
    plat::MessageRequest question{
        "Changed Certificate",
        "The certificate of the " + r.Kind + " " + r.Host +
            " has changed since it was trusted.\n\nTrusted (SHA-256):\n" + r.Trusted + "\nOffered now (SHA-256):\n" +
            r.Fingerprint + "\n\n" + kWhatAChangeMeans +
            " Trust the new certificate only when the server shows its fingerprint.\n\nTrust the new certificate for " +
            r.Host + " in place of the old one?",
        plat::MsgIcon::Warning, plat::MsgButtons::YesNo};
    question.defaultResult = plat::IdNo;
    return question;
}

std::string RefusalWords(const TCertificateRefusal &r, const std::string &why)
{
    // Empty parts vanish along with their punctuation. For host h, reason "expired" and no
    // fingerprint, the result is "The certificate of the server h is not trusted (expired)."
    const std::string reason = why.empty() ? std::string() : " (" + why + ")";
    if (!r.Changed())
        return "The certificate of the " + r.Kind + " " + r.Host + " is not trusted" + reason +
               (r.Fingerprint.empty() ? std::string() : ". Its SHA-256 fingerprint is " + r.Fingerprint) + ".";
    return "The certificate of the " + r.Kind + " " + r.Host + " has changed since it was trusted" + reason +
           ": the trusted one's SHA-256 fingerprint is " + r.Trusted + ", the one offered now is " + r.Fingerprint +
           ". " + kWhatAChangeMeans;
}

} // namespace cam
