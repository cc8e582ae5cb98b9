/*
 * Gives each pipeline posture its flags and localisation keys from one table, and converts a
 * posture to and from JSON as its case name. Each accessor reads the posture's row from that table
 * and looks up its key on every call.
 */
#include "qevkit/review/status/qev_pipeline_posture.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

struct PostureRow {
    bool established;
    bool running;
    std::string_view badgeKey;
    std::string_view statusKey;
    std::string_view helpKey;
};

const PostureRow& row(QevPipelinePosture posture) {
    // Rows follow the enum's declared order because the posture's value indexes them; reordering
    // either pairs postures with the wrong texts. Unknown reads as neither established nor
    // running.
    static constexpr PostureRow kRows[] = {
        {true, true, "qev.review.chipOn", "qev.review.rowEnabled", "qev.review.readFromQevConfigJson"},
        {true, false, "qev.review.chipOff", "qev.review.rowDisabled", "qev.review.readFromDiskAQev"},
        {false, true, "qev.review.onDefault", "qev.review.enabledDesktopDefaultNoQev", "qev.review.noQevConfigJsonOn"},
        {false, false, "qev.review.offDefault", "qev.review.disabledDesktopDefaultNoQev",
         "qev.review.noQevConfigJsonOn"},
        {false, false, "qev.honest.notMeasured", "qev.review.unknownQevConfigJsonCould",
         "qev.review.noPostureEstablishedEitherNo"},
    };
    return kRows[static_cast<std::size_t>(posture)];
}

}  // namespace

bool isEstablished(QevPipelinePosture posture) { return row(posture).established; }
bool readsAsRunning(QevPipelinePosture posture) { return row(posture).running; }

std::string badgeText(QevPipelinePosture posture) { return L10n::shared().t(row(posture).badgeKey); }
std::string statusText(QevPipelinePosture posture) { return L10n::shared().t(row(posture).statusKey); }
std::string operatorHelp(QevPipelinePosture posture) { return L10n::shared().t(row(posture).helpKey); }

// Written as the name from the enum's name table, so defaultOn becomes "defaultOn".
void to_json(nlohmann::json& json, QevPipelinePosture posture) { json = std::string(rawValue(posture)); }

void from_json(const nlohmann::json& json, QevPipelinePosture& posture) {
    // get_ref throws nlohmann's type error when the value is not a string.
    const auto& text = json.get_ref<const std::string&>();
    const auto parsed = fromRawValue<QevPipelinePosture>(text);
    // A string that is not one of the names throws type_error 302, and the message quotes the
    // text.
    if (!parsed) throw nlohmann::json::type_error::create(302, "unknown pipeline posture: " + text, &json);
    posture = *parsed;
}

}  // namespace qevkit
