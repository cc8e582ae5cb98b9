/*
 * Maps each kind of missing capability to the fixed English phrase that fills a template's
 * {reason}. The exit code carried by sidecarExited plays no part in the phrase.
 */
#include "ivukit/wording/spoken/ivu_unavailable.h"

namespace ivukit {

std::string_view IvuUnavailable::phrase() const {
    switch (kind) {
        case Kind::sidecarExited: return "the voice stopped working";
        case Kind::voiceNotInstalled: return "the voice is not installed on this computer";
        case Kind::micPermissionDenied: return "the microphone could not be opened";
        case Kind::micDeliversSilence: return "the microphone delivers only silence, so a permission is missing";
        case Kind::onDeviceRecognitionUnsupported: return "this language has no on-device listening";
        case Kind::modelUnreachable: return "the local model did not answer";
        case Kind::noVoiceForLanguage: return "the voice speaks English only for now";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer. It falls
    // back to the sidecarExited phrase.
    return "the voice stopped working";
}

}  // namespace ivukit
