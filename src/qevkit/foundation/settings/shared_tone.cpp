/*
 * Reads and writes the shared tone file, a versioned JSON object holding a "tone" string. chosen()
 * turns every failure into the plain tone: an absent or unreadable file, a non-object, a wrong or
 * missing version, or a non-string tone. save() overwrites whatever is there without reading it
 * first.
 */
#include "qevkit/foundation/settings/shared_tone.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/settings/shared_json.h"

namespace qevkit {

SharedTone::SharedTone(std::string path) : path_(std::move(path)) {}

SharedTone SharedTone::inSupportFolder(const std::string& supportFolder) {
    return SharedTone(supportFolder + "/" + fileName);
}

Tone SharedTone::chosen() const {
    const QevSafeRead::Outcome outcome = QevSafeRead::regularFileOutcome(path_, maxBytes);
    if (!outcome.isData()) return Tone::plain;
    const std::optional<nlohmann::json> parsed = SharedJson::parse(outcome.bytes);
    if (!parsed || !parsed->is_object()) return Tone::plain;
    const auto stamped = parsed->find("version");
    const auto tone = parsed->find("tone");
    if (stamped == parsed->end() || !SharedJson::isNumberEqualTo(*stamped, version) || tone == parsed->end() ||
        !tone->is_string()) {
        return Tone::plain;
    }
    // Only an exact match of vibe's raw value selects vibe; any other string reads as plain.
    return tone->get_ref<const std::string&>() == rawValue(Tone::vibe) ? Tone::vibe : Tone::plain;
}

std::expected<void, PrivateWriteFailure> SharedTone::save(Tone tone) const {
    const nlohmann::json object{{"version", version}, {"tone", rawValue(tone)}};
    auto bytes = SharedJson::prettySorted(object);
    // Both the serialiser's message and a failed write are carried as a PrivateWriteFailure.
    if (!bytes) return std::unexpected(PrivateWriteFailure(bytes.error()));
    if (auto written = OnboardingFileIO::writePrivately(*bytes, path_); !written) {
        return std::unexpected(PrivateWriteFailure(written.error()));
    }
    return {};
}

}  // namespace qevkit
