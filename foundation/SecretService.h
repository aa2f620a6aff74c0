// The desktop's keyring through libsecret: a Secret Service on the session bus (GNOME Keyring, KWallet's or
// KeePassXC's service, ...). InstallSecretService puts it into the services at program start.
#pragma once

#include "foundation/SecretStore.h"

#include <memory>

namespace secrets {

std::shared_ptr<SecretStore> MakeSecretService();
void InstallSecretService();

} // namespace secrets
