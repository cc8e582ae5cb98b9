#pragma once
#include <memory>

#include "support/build_places.h"
#include "vantorel/services/voice/lazy_audio_module.h"

namespace voicetest {

// The audio module this build made, where the program started from the
// build folder finds it.
inline std::shared_ptr<vantorel::LazyAudioModule> builtAudioModule() {
    return vantorel::LazyAudioModule::installed(testsupport::buildFolder());
}

}  // namespace voicetest
