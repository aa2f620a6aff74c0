/*
 * Hands out the installed keyring, borrowed, only if it runs at this call.
 */
#include "foundation/SecretStore.h"

namespace secrets {

SecretStore *RunningKeyring()
{
    SecretStore *keyring = plat::services().Get<SecretStoreService>().Keyring.get();
    return keyring && keyring->Running() ? keyring : nullptr;
}

} // namespace secrets
