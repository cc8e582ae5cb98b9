#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "ivukit/voice/vocabulary/ivu_mic_readiness.h"

namespace qevkit {
class L10n;
class Scheduler;
}  // namespace qevkit

namespace ivukit {

// Whether the microphone may be offered at all: this build says what it
// uses the microphone and recognition for, a capture device opens, and the
// application language is one the recogniser listens in (English, US).
namespace IvuMicReadinesses {

// The grant that stands for the capture device: true when one exists and
// opens. There is no per-program microphone permission on this desktop.
inline constexpr std::string_view entitlement = "audio-input";
// The descriptions of what the microphone and the recogniser are used for.
inline constexpr std::array<std::string_view, 2> usageKeys{"microphoneUsage", "speechRecognitionUsage"};

// The first rule that applies: a listening locale other than en-US (any
// case, "_" for "-") is unsupportedLanguage; no grants, or a grant other
// than the Boolean true, or a description missing, blank or not a string is
// needsSignedBuild; else ready.
IvuMicReadiness check(const std::optional<nlohmann::json>& descriptions, const std::optional<nlohmann::json>& grants,
                      std::string_view locale);

// This build's own descriptions, always present.
nlohmann::json buildDescriptions();
// The grants on this desktop: the capture device, opened or not.
nlohmann::json desktopGrants(bool captureDeviceOpens);

// The line the views show for needsSignedBuild.
std::string needsSignedBuildLine(const qevkit::L10n& l10n);

}  // namespace IvuMicReadinesses

// The listening language, from the application language.
namespace IvuLanguage {
// "en-US" for any language id beginning with "en" (any case); otherwise the
// id itself, which the readiness check then refuses.
std::string listeningLocale(std::string_view appLanguage);
// The application language's id ("en", "zh-Hans") and its listening locale.
std::string current(const qevkit::L10n& l10n);
std::string listeningLocale(const qevkit::L10n& l10n);
// After each change of the application language, `onChange` runs on the
// scheduler's thread; once it answers false it is told no more. The
// localisation service outlives the scheduler's tasks.
void observe(qevkit::L10n& l10n, std::shared_ptr<qevkit::Scheduler> scheduler, std::function<bool()> onChange);
}  // namespace IvuLanguage

}  // namespace ivukit
