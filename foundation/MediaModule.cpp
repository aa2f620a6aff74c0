/*
 * Installs a maker of media players that resolves the entry point in media.so on the first request
 * and gives null players if that fails.
 */
#include "foundation/MediaPlayer.h"
#include "foundation/QtMediaPlayer.h"
#include "platform/ProgramModule.h"

#include <cstdio>
#include <memory>

void InstallQtMediaPlayer()
{
    // The module is looked for once, by the first player asked for.
    struct Module {
        bool tried = false;
        decltype(&MakeModuleMediaPlayer) make = nullptr;
    };
    // Shared, because copies of the std::function must see one load state.
    auto module = std::make_shared<Module>();
    MediaPlayers().Make = [module]() -> std::unique_ptr<TMediaPlayer> {
        if (!module->tried) {
            // Set before the attempt, so a failure is reported once and not retried.
            module->tried = true;
            std::string why;
            module->make = reinterpret_cast<decltype(&MakeModuleMediaPlayer)>(
                plat::resolveProgramModule("media.so", "MakeModuleMediaPlayer", why));
            if (!module->make)
                std::fprintf(stderr, "The media player cannot be loaded (%s): sounds and videos do not play.\n",
                             why.c_str());
        }
        return std::unique_ptr<TMediaPlayer>(module->make ? module->make() : nullptr);
    };
}
