/*
 * Reads and writes one app's onboarding progress file as a small JSON record. gateRaw does a
 * size-bounded read and checks the record's shape: a nonempty object with a matching schema and,
 * if present, an invitation of one of two words. gateProgressOf then decodes the state and the
 * scene. read and invitation each parse the file again. record and recordInvitation read before
 * they write, so a file that cannot be understood is not overwritten, and the stored invitation
 * answer is carried forward. Failure reasons become text through the held L10n.
 */
#include "qevkit/onboarding/progress/onboarding_gate_store.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::onboarding {
namespace {

// These are translation keys, turned into text through l10n_ only when a reason is reported.
constexpr std::string_view kGateNotAFile = "qev.onboard.store.notAFile";
constexpr std::string_view kGateCannotRead = "qev.onboard.store.cannotRead";
constexpr std::string_view kGateNotARecord = "qev.onboard.store.notARecord";

// A default-constructed value is the missing kind, which gateRaw returns for an absent file.
struct GateRaw {
    enum class Kind { missing, unreadable, record };
    Kind kind = Kind::missing;
    std::string_view reasonKey;
    nlohmann::json record;
};

GateRaw gateRaw(const std::string& path) {
    const auto outcome = QevSafeRead::regularFileOutcome(path, OnboardingGateStore::kMaxBytes);
    switch (outcome.kind) {
        // An absent file is not an error here, and read reports it as notStarted.
        case QevSafeRead::Outcome::Kind::absent: return {};
        case QevSafeRead::Outcome::Kind::notARegularFile: return {GateRaw::Kind::unreadable, kGateNotAFile, {}};
        // An oversized file is reported like an unreadable one, with the same reason key.
        case QevSafeRead::Outcome::Kind::tooLarge:
        case QevSafeRead::Outcome::Kind::unreadable: return {GateRaw::Kind::unreadable, kGateCannotRead, {}};
        case QevSafeRead::Outcome::Kind::data: break;
    }
    const GateRaw notARecord{GateRaw::Kind::unreadable, kGateNotARecord, {}};
    nlohmann::json root = BoundedJson::parse(outcome.bytes);
    // A discarded parse result, a non-object and an empty object all fail as not a record.
    if (root.is_discarded() || !root.is_object() || root.empty()) return notARecord;
    auto schema = root.find("schema");
    if (schema == root.end() || !schema->is_string() ||
        schema->get_ref<const std::string&>() != OnboardingGateStore::kSchema)
        return notARecord;
    // The invitation key is optional, but when present it must be one of the two words.
    // invitation() relies on this when it later reads the key as a string without checking.
    if (auto inv = root.find("invitation"); inv != root.end()) {
        if (!inv->is_string()) return notARecord;
        const auto& s = inv->get_ref<const std::string&>();
        if (s != "dismissed" && s != "accepted") return notARecord;
    }
    return {GateRaw::Kind::record, {}, std::move(root)};
}

// notStarted and finished need no scene. inProgress and skipped need a scene string that
// resolvingStoredScene accepts. For example, inProgress without a scene gives unreadable, and so
// does an unknown state such as paused.
OnboardingProgress gateProgressOf(const nlohmann::json& record, const std::string& notARecord) {
    auto state = record.find("state");
    if (state == record.end() || !state->is_string()) return OnboardingProgress::unreadable(notARecord);
    const auto& s = state->get_ref<const std::string&>();
    if (s == "notStarted") return OnboardingProgress::notStarted();
    if (s == "finished") return OnboardingProgress::finished();
    std::optional<OnboardingScene> scene;
    if (auto it = record.find("scene"); it != record.end() && it->is_string())
        scene = resolvingStoredScene(it->get_ref<const std::string&>());
    if (scene && s == "inProgress") return OnboardingProgress::inProgress(*scene);
    if (scene && s == "skipped") return OnboardingProgress::skipped(*scene);
    return OnboardingProgress::unreadable(notARecord);
}

// write returns before reaching here for unreadable progress, so in practice only notStarted takes
// the default.
const char* gateStateName(OnboardingProgress::Kind kind) {
    switch (kind) {
        case OnboardingProgress::Kind::inProgress: return "inProgress";
        case OnboardingProgress::Kind::skipped: return "skipped";
        case OnboardingProgress::Kind::finished: return "finished";
        default: return "notStarted";
    }
}

}  // namespace

// The path has the form support folder, then /onboarding/, then the app's raw value, then .json.
std::string OnboardingGateStore::defaultPath(OnboardingApp app, const std::string& supportFolder) {
    return supportFolder + "/onboarding/" + std::string(rawValue(app)) + ".json";
}

// A record that passes gateRaw but has a bad state or scene is still unreadable, with the
// not-a-record reason.
OnboardingProgress OnboardingGateStore::read() const {
    const GateRaw raw = gateRaw(path_);
    if (raw.kind == GateRaw::Kind::missing) return OnboardingProgress::notStarted();
    if (raw.kind == GateRaw::Kind::unreadable) return OnboardingProgress::unreadable(l10n_->t(raw.reasonKey));
    return gateProgressOf(raw.record, l10n_->t(kGateNotARecord));
}

// A missing file, or a record without the invitation key, gives the default invitation. A record
// whose progress is unreadable makes the invitation unreadable too, even when its invitation word
// is valid.
OnboardingInvitation OnboardingGateStore::invitation() const {
    const GateRaw raw = gateRaw(path_);
    if (raw.kind == GateRaw::Kind::missing) return {};
    if (raw.kind == GateRaw::Kind::unreadable)
        return {OnboardingInvitation::Kind::unreadable, {}, l10n_->t(raw.reasonKey)};
    const OnboardingProgress progress = gateProgressOf(raw.record, l10n_->t(kGateNotARecord));
    if (progress.kind == OnboardingProgress::Kind::unreadable)
        return {OnboardingInvitation::Kind::unreadable, {}, progress.reason};
    auto inv = raw.record.find("invitation");
    if (inv == raw.record.end()) return {};
    return {OnboardingInvitation::Kind::answered,
            inv->get_ref<const std::string&>() == "accepted" ? OnboardingInvitation::Answer::accepted
                                                             : OnboardingInvitation::Answer::dismissed,
            {}};
}

// The whole record is built afresh, so any key not set here is dropped from the file. Unreadable
// progress writes nothing and reports success.
OnboardingGateStore::WriteResult OnboardingGateStore::write(const OnboardingProgress& progress,
                                                            std::optional<OnboardingInvitation::Answer> answer,
                                                            TimePoint now) const {
    if (progress.kind == OnboardingProgress::Kind::unreadable) return {};
    nlohmann::json root = {{"schema", kSchema},
                           {"app", rawValue(app_)},
                           {"updatedAt", InternetDateTime::utcSeconds(now)},
                           {"state", gateStateName(progress.kind)}};
    // Only inProgress and skipped carry a scene, which matches what gateProgressOf needs to read
    // them back.
    if (progress.kind == OnboardingProgress::Kind::inProgress || progress.kind == OnboardingProgress::Kind::skipped)
        root["scene"] = rawValue(progress.scene);
    if (answer) root["invitation"] = *answer == OnboardingInvitation::Answer::accepted ? "accepted" : "dismissed";
    std::string text;
    // dump throws on strings that are not valid UTF-8. That case becomes an io error instead of an
    // escaping exception.
    try {
        text = root.dump();
    } catch (const std::exception& e) {
        return std::unexpected(WriteError{WriteError::Kind::io, e.what()});
    }
    if (auto written = OnboardingFileIO::writePrivately(text, path_); !written)
        return std::unexpected(WriteError{WriteError::Kind::io, PrivateWriteReason::of(written.error())});
    return {};
}

OnboardingGateStore::WriteResult OnboardingGateStore::record(const OnboardingProgress& progress, TimePoint now) const {
    // Reading first means a file that exists but cannot be understood is refused with its reason
    // and left untouched.
    const OnboardingProgress current = read();
    if (current.kind == OnboardingProgress::Kind::unreadable)
        return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, current.reason});
    // Recording notStarted writes nothing and leaves any existing record as it is.
    if (progress.kind == OnboardingProgress::Kind::notStarted || progress.kind == OnboardingProgress::Kind::unreadable)
        return {};
    // write replaces the whole file, so the stored invitation answer is read here and carried into
    // the new record.
    const OnboardingInvitation inv = invitation();
    std::optional<OnboardingInvitation::Answer> answer;
    if (inv.kind == OnboardingInvitation::Kind::answered) answer = inv.answer;
    return write(progress, answer, now);
}

OnboardingGateStore::WriteResult OnboardingGateStore::recordInvitation(OnboardingInvitation::Answer answer,
                                                                       TimePoint now) const {
    // The current progress is kept and only the answer changes. With no file, current is
    // notStarted, so the new file records the state notStarted.
    const OnboardingProgress current = read();
    if (current.kind == OnboardingProgress::Kind::unreadable)
        return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, current.reason});
    return write(current, answer, now);
}

// Unreadable, skipped and finished progress all keep the flow hidden at launch.
bool OnboardingGateStore::shouldShowAtLaunch() const {
    const auto kind = read().kind;
    return kind == OnboardingProgress::Kind::notStarted || kind == OnboardingProgress::Kind::inProgress;
}

// Only inProgress resumes, and a skipped record's scene is not returned.
std::optional<OnboardingScene> OnboardingGateStore::resumeScene() const {
    const OnboardingProgress p = read();
    if (p.kind == OnboardingProgress::Kind::inProgress) return p.scene;
    return std::nullopt;
}

}  // namespace qevkit::onboarding
