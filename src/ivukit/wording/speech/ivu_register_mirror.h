#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "ivukit/wording/speech/ivu_speech_profile.h"

namespace ivukit {

// Opens a line with the user's own favourite greeting when the user talks
// casually, and only when the longer line draws no honesty reason that the
// line alone does not.
namespace IvuRegisterMirror {

std::string mirror(const std::string& line, const std::optional<IvuSpeechProfile>& profile,
                   std::optional<HonestKind> kind, bool on, qevkit::AppLocale language);
// Whether `mirrored` still holds `original` and raises nothing new against
// the given review kind, or against every kind when none is given.
bool stillHonest(std::string_view original, std::string_view mirrored, std::optional<HonestKind> kind);

}  // namespace IvuRegisterMirror

}  // namespace ivukit
