// Where the camera line keeps the passwords it is given (FTP, dial-up, mail): in the desktop's Secret Service when
// one runs, the profile or the security settings keeping only a marker that names the keyring's entry; where none
// runs, scrambled in the file as before. The keyring is the one the program installed in the services
// (secrets::SecretStoreService); without one, there is none.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace cam {

// What the file keeps for `plain` in place of `stored`: `stored` itself when it already stands for `plain`; else a
// marker when the keyring took the password, or the scrambled password. `label` names the entry for the user
// ("Vigilo FTP password for ..."). An empty password keeps nothing. A new password gets an entry of its own and
// the entry `stored` names is left alone: an options dialog works on a copy of the profile, and its Cancel must
// find the old password where the live profile's marker says.
std::string KeepPassword(const std::string &plain, const std::string &stored, const std::string &label);
// The password a stored value stands for. A marker whose entry the keyring cannot give (it does not run, the
// entry is gone) gives "", and the events say so.
std::string RecallPassword(const std::string &stored);
// The password a stored value stands for, or nothing, with the reason in Why, when a marker's entry cannot be
// read: a log-in must not go out with an empty password the server counts as a failed one.
std::optional<std::string> TryRecallPassword(const std::string &stored, std::string &why);
// Whether a stored value is a keyring marker.
bool IsKeyringMarker(const std::string &stored);
// Removes the keyring entries the markers among `stored` name: what a saved change replaced and nothing names any
// more. An entry the keyring will not remove now (it does not run, it is locked) stays, unnamed but harmless.
void ForgetPasswords(const std::set<std::string> &stored);

} // namespace cam
