// The desktop's keyring through libsecret: a Secret Service on the session bus (GNOME Keyring, KWallet's or
// KeePassXC's service, ...). InstallSecretService puts it into the services at program start. libsecret lives in
// the module "keyring.so" (platform/ProgramModule.h), loaded by the keyring's first request; without the module no
// keyring runs.
#pragma once

#include "foundation/SecretStore.h"

#include <memory>

namespace secrets {

std::shared_ptr<SecretStore> MakeSecretService();
void InstallSecretService();

} // namespace secrets

// What the module exports: the libsecret keyring, owned by the caller.
extern "C" secrets::SecretStore *MakeModuleKeyring();
