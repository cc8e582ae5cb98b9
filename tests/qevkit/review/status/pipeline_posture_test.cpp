/*
 * Checks the pipeline posture enum and the root health summary against fixed tables. Each of the
 * five postures must match its row in order: raw name, two flags, badge, status and help text, and
 * a JSON round trip. Near-miss spellings must be rejected. A second table fixes which root state
 * wins when several hold at once, and the label and tone that result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qevkit/review/status/qev_pipeline_posture.h"
#include "qevkit/review/status/qev_root_health.h"

using qevkit::QevPipelinePosture;

namespace {

// One expected row per posture; the table below must follow the order of kAllQevPipelinePostures,
// which is compared index by index.
struct PostureRow {
    QevPipelinePosture posture;
    const char* raw;
    bool established;
    bool running;
    const char* badge;
    const char* status;
    const char* help;
};

// Both default postures share this help text, since neither comes from a reading of disk.
const char* kDefaultHelp =
    "No .qev/config.json on the first watch root — this is the Desktop setting, not a reading from disk.";

const PostureRow kPostures[] = {
    {QevPipelinePosture::on, "on", true, true, "ON", "enabled",
     "Read from .qev/config.json on the first watch root: the pipeline is on."},
    {QevPipelinePosture::off, "off", true, false, "OFF", "disabled",
     "Read from disk: a .qev/DISABLED stamp or .qev/config.json turns the pipeline off."},
    {QevPipelinePosture::defaultOn, "defaultOn", false, true, "ON (default)",
     "enabled (Desktop default — no .qev/config.json on disk)", kDefaultHelp},
    {QevPipelinePosture::defaultOff, "defaultOff", false, false, "OFF (default)",
     "disabled (Desktop default — no .qev/config.json on disk)", kDefaultHelp},
    {QevPipelinePosture::unknown, "unknown", false, false, "not measured",
     "unknown — .qev/config.json could not be read",
     "No posture established. Either no scan has run yet, or .qev/config.json is present and could not be read."},
};

TEST(PipelinePosture, EveryPostureHasItsFlagsWordsAndCoding) {
    // Comparing sizes first means a posture added to the enum without a row here fails at once
    // instead of being skipped.
    ASSERT_EQ(std::size(kPostures), qevkit::kAllQevPipelinePostures.size());
    for (std::size_t i = 0; i < std::size(kPostures); ++i) {
        const auto& row = kPostures[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(qevkit::kAllQevPipelinePostures[i], row.posture);
        EXPECT_EQ(qevkit::rawValue(row.posture), row.raw);
        EXPECT_EQ(qevkit::fromRawValue<qevkit::QevPipelinePosture>(row.raw), row.posture);
        EXPECT_EQ(qevkit::isEstablished(row.posture), row.established);
        EXPECT_EQ(qevkit::readsAsRunning(row.posture), row.running);
        EXPECT_EQ(qevkit::badgeText(row.posture), row.badge);
        EXPECT_EQ(qevkit::statusText(row.posture), row.status);
        EXPECT_EQ(qevkit::operatorHelp(row.posture), row.help);
        EXPECT_EQ(nlohmann::json(row.posture), row.raw);
        EXPECT_EQ(nlohmann::json(row.raw).get<QevPipelinePosture>(), row.posture);
    }
    // Matching is exact: a case change, snake case, a leading space or an empty string gives
    // nullopt from fromRawValue, and the JSON reader throws.
    for (const char* other : {"On", "default_on", " on", ""}) {
        EXPECT_EQ(qevkit::fromRawValue<qevkit::QevPipelinePosture>(other), std::nullopt) << other;
        EXPECT_THROW(nlohmann::json(other).get<QevPipelinePosture>(), nlohmann::json::exception) << other;
    }
    // A JSON number is refused too, so only a string can decode to a posture.
    EXPECT_THROW(nlohmann::json(1).get<QevPipelinePosture>(), nlohmann::json::exception);
}

// Every row uses the root "/p"; only the five fields that label and tone read are set.
qevkit::QevRootHealth postureHealth(bool exists, bool qevDir, bool disabled, std::optional<std::int64_t> count,
                                    std::optional<bool> newestComplete) {
    qevkit::QevRootHealth h;
    h.root = "/p";
    h.rootExists = exists;
    h.qevDirPresent = qevDir;
    h.disabled = disabled;
    h.findingsCount = count;
    h.newestReviewComplete = newestComplete;
    return h;
}

// The cases are ordered by precedence: missing, then disabled, then no .qev, then an unmeasured
// findings count, then counts. "missing beats the kill switch" sets every other field and still
// reads missing. Tone is alert for missing or disabled and signal only when the newest review is
// complete; anything else is beacon.
TEST(RootHealth, LabelAndToneFollowTheFirstMatchingState) {
    struct Case {
        const char* name;
        qevkit::QevRootHealth health;
        const char* label;
        const char* tone;
    };
    const Case cases[] = {
        {"missing", postureHealth(false, false, false, std::nullopt, std::nullopt), "missing", "alert"},
        {"missing beats the kill switch", postureHealth(false, true, true, 3, true), "missing", "alert"},
        {"kill switch", postureHealth(true, true, true, 3, true), "disabled", "alert"},
        {"no .qev", postureHealth(true, false, false, 0, std::nullopt), "no .qev", "beacon"},
        {"listing not measured", postureHealth(true, true, false, std::nullopt, true), "findings not measured",
         "beacon"},
        {"no records", postureHealth(true, true, false, 0, std::nullopt), "ready · no review yet", "beacon"},
        {"one complete", postureHealth(true, true, false, 1, true), "ready · 1 review", "signal"},
        {"one, newest not measured", postureHealth(true, true, false, 1, std::nullopt),
         "ready · 1 review · newest not measured", "beacon"},
        {"three, newest incomplete", postureHealth(true, true, false, 3, false),
         "ready · 3 reviews · newest not read in full", "beacon"},
        {"three, newest not measured", postureHealth(true, true, false, 3, std::nullopt),
         "ready · 3 reviews · newest not measured", "beacon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.health.label(), c.label);
        EXPECT_EQ(c.health.tone(), c.tone);
    }
}

}  // namespace
