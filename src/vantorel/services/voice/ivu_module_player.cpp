/*
 * Plays speech through a player made from the audio module on the first enqueue. The mutex guards
 * only that lazy creation and the copy of the pointer, so enqueue and stopAll call the player
 * outside the lock.
 */
#include "vantorel/services/voice/ivu_module_player.h"

namespace vantorel {

bool IvuModulePlayer::enqueue(std::vector<std::int16_t> pcm, double sampleRate) {
    std::shared_ptr<ivukit::IvuPCMSink> player;
    {
        std::lock_guard lock(mutex_);
        if (!made_) {
            AudioModule* module = audio_->module();
            if (!module) return false;
            // If the module makes no player, made_ stays null and the next enqueue asks it again.
            made_ = module->makePlayer(onLevel_);
        }
        player = made_;
    }
    return player && player->enqueue(std::move(pcm), sampleRate);
}

void IvuModulePlayer::stopAll() {
    std::shared_ptr<ivukit::IvuPCMSink> player;
    {
        std::lock_guard lock(mutex_);
        player = made_;
    }
    if (player)
        player->stopAll();
    else if (onLevel_)
        onLevel_(std::nullopt);
}

}  // namespace vantorel
