#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "ivukit/voice/settings/ivu_settings.h"
#include "qevkit/foundation/settings/ivu_response_length.h"

namespace ivukit {

// Every text of the full assistant settings form, looked up in the shared
// localisation service so that no view spells a key.
namespace IvuFormCopy {
std::string text(const char* key);
std::string cloudLine(std::size_t consentCount);
// `cap` grouped the way the application's language groups numbers.
std::string historyHelp(std::int64_t cap);
std::string preview(qevkit::IvuResponseLength length);
std::string notSaved(const std::string& error);
std::string micOnlyOff(const std::string& line);
std::string speakWord(IvuSettings::Speak speak);
std::string micWord(IvuMicMode mode);
}  // namespace IvuFormCopy

// When the assistant keeps silent, in words: clock times in the
// application's language.
namespace IvuQuietHoursWords {
std::string time(std::int64_t minutes);
// None for an empty window (start equal to end).
std::optional<std::string> window(const IvuSettings& settings);
bool active(const IvuSettings& settings);
std::string readAloudOn(const IvuSettings& settings);
std::string settingsHelp(const IvuSettings& settings);
}  // namespace IvuQuietHoursWords

}  // namespace ivukit
