#include "foundation/SecretStore.h"

namespace secrets {

SecretStore *RunningKeyring()
{
    SecretStore *keyring = plat::services().Part<SecretStorePart>().Keyring.get();
    return keyring && keyring->Running() ? keyring : nullptr;
}

} // namespace secrets
