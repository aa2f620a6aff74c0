// The desktop's keyring through libsecret: a Secret Service on the session bus (GNOME Keyring, KWallet's or
// KeePassXC's service, ...). InstallSecretService puts it into the services at program start. libsecret lives in
// the module "keyring.so" (platform/ProgramModule.h), loaded by the keyring's first request; without the module no
// keyring runs.
#pragma once

#include "foundation/SecretStore.h"

#include <chrono>
#include <memory>

namespace secrets {

// The longest a request may wait for the keyring, its unlock prompt included (the user types a password there).
inline constexpr std::chrono::milliseconds kKeyringRequestLimit{120'000};

// A request that is not done within RequestLimit is given up with a SecretError.
std::shared_ptr<SecretStore> MakeSecretService(std::chrono::milliseconds requestLimit = kKeyringRequestLimit);
void InstallSecretService();

} // namespace secrets

// What the module exports: the libsecret keyring, owned by the caller, each request given up after
// RequestLimitMs milliseconds.
extern "C" secrets::SecretStore *MakeModuleKeyring(long long requestLimitMs);
