#pragma once

namespace ivukit {

// Whether the microphone may be offered at all: the build allows it and the
// application language is one the recogniser listens in. Before the first
// check nothing is ready.
enum class IvuMicReadiness { ready, needsSignedBuild, unsupportedLanguage };

}  // namespace ivukit
