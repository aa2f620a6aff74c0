// Secrets kept by the desktop's keyring (a Secret Service on the session bus) rather than in our own files: what a
// program asks of a keyring, and the service that holds the one in force. A program installs the libsecret
// keyring at start (InstallSecretService, SecretService.h); without one installed every caller keeps its secrets
// as it would with no keyring running.
//
// An item is found by its attributes (names and values that are not secret, visible in the desktop's keyring
// manager) under a schema name that says which program's kind of secret it is; the secret itself is any bytes.
#pragma once

#include "platform/Services.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace secrets {

using Attributes = std::map<std::string, std::string>;

// A keyring that runs but refused a request (locked and not unlocked, a request that timed out, ...); what() says
// what the service answered.
class SecretError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Whether a Secret Service answers on the session bus now; asking starts none.
    virtual bool Running() = 0;
    // Keeps Secret in the default keyring under the attributes, replacing the item that has exactly these
    // attributes. Label names the item in the desktop's keyring manager. Throws SecretError.
    virtual void Store(const std::string &schema, const Attributes &attributes, const std::string &label,
                       const std::string &secret) = 0;
    // The secret of an item having these attributes (and maybe more); none when there is no such item. Throws
    // SecretError.
    virtual std::optional<std::string> Lookup(const std::string &schema, const Attributes &attributes) = 0;
    // Removes every item having these attributes; true when one was removed. Throws SecretError.
    virtual bool Clear(const std::string &schema, const Attributes &attributes) = 0;
};

// The keyring of the running program; nil when the program installed none.
struct SecretStoreService : plat::Service {
    std::shared_ptr<SecretStore> Keyring;
};

// The keyring installed and running now, else nil.
SecretStore *RunningKeyring();

} // namespace secrets
