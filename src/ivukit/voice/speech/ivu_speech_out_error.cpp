/*
 * Renders an error as text, prefixing the kind to the unavailable reason's phrase or the sidecar
 * code; cancelled and any other value read "cancelled".
 */
#include "ivukit/voice/speech/ivu_speech_out_error.h"

namespace ivukit {

std::string IvuSpeechOutError::text() const {
    switch (kind) {
        case Kind::unavailable: return "unavailable: " + std::string(reason.phrase());
        case Kind::sidecar: return "sidecar: " + code;
        case Kind::cancelled: break;
    }
    return "cancelled";
}

}  // namespace ivukit
