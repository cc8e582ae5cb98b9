/*
 * Reads, validates and writes the company profile file. read goes through the size-capped safe
 * read, a bounded JSON parse and a schema check. profile then turns the object into a
 * CompanyProfile, rejecting wrong types, unknown enum names and values over their limits, while
 * unknown top-level keys are only listed. merge reads the file again and lays the present answers
 * over the stored profile. It then writes the whole file privately, and refuses any file that read
 * reports as unreadable.
 */
#include "qevkit/crew/store/company_profile_store.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::crew {
namespace {

// The top-level keys that read knows; any other key is reported in Reading::ignored rather than
// rejected.
constexpr std::string_view kProfileKnownKeys[] = {
    "schema", "writtenBy",   "updatedAt",    "ownerName", "ownerRole",
    "shape",  "companyName", "whatYouBuild", "stack",     "requestedCrewSize"};

// A missing key leaves the field absent; a wrong type spoils the profile.
bool profileText(const nlohmann::json& object, const char* key, std::optional<std::string>& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // A present key of the wrong type spoils the whole profile, not just the field.
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

template <class E>
bool profileEnum(const nlohmann::json& object, const char* key, std::optional<E>& out) {
    std::optional<std::string> raw;
    if (!profileText(object, key, raw)) return false;
    if (!raw) return true;
    // A string that names no enum value fails the same way as a wrong type.
    out = fromRawValue<E>(*raw);
    return out.has_value();
}

// An unreadable reading carries only the wording key; its profile stays empty.
CompanyProfileStore::Reading profileUnreadable(std::string_view key) {
    CompanyProfileStore::Reading r;
    r.kind = CompanyProfileStore::Reading::Kind::unreadable;
    r.reasonKey = std::string(key);
    return r;
}

}  // namespace

std::string CompanyProfileStore::defaultPath(const std::string& supportFolder) {
    return supportFolder + "/crew/profile.json";
}

std::optional<CompanyProfile> CompanyProfileStore::profile(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    CompanyProfile p;
    if (!profileText(object, "ownerName", p.ownerName) || !profileText(object, "companyName", p.companyName) ||
        !profileText(object, "whatYouBuild", p.whatYouBuild) || !profileEnum(object, "ownerRole", p.ownerRole) ||
        !profileEnum(object, "shape", p.shape))
        return std::nullopt;
    if (auto it = object.find("stack"); it != object.end()) {
        if (!it->is_array()) return std::nullopt;
        std::vector<std::string> stack;
        // One non-string item spoils the profile; an empty array is kept as an empty stack, which
        // differs from no stack.
        for (const auto& item : *it) {
            if (!item.is_string()) return std::nullopt;
            stack.push_back(item.get<std::string>());
        }
        p.stack = std::move(stack);
    }
    if (auto it = object.find("requestedCrewSize"); it != object.end()) {
        if (!it->is_number()) return std::nullopt;
        // Fractions are cut toward zero, so 5.9 is read as 5. The clamp keeps the cast to long
        // long in range for huge values, and crewSizeOf judges the clamped number.
        const double whole = std::trunc(it->get<double>());
        if (!crewSizeOf(static_cast<long long>(std::clamp(whole, -1.0, 100.0)))) return std::nullopt;
        p.requestedCrewSize = static_cast<long long>(whole);
    }
    // The limits are checked last, on the assembled profile.
    if (p.violation()) return std::nullopt;
    return p;
}

CompanyProfileStore::Reading CompanyProfileStore::read() const {
    const auto outcome = QevSafeRead::regularFileOutcome(path_, kMaxBytes);
    switch (outcome.kind) {
        // A missing file is not an error: it gives an absent reading with an empty profile.
        case QevSafeRead::Outcome::Kind::absent: return {};
        case QevSafeRead::Outcome::Kind::notARegularFile: return profileUnreadable(kNotAFile);
        case QevSafeRead::Outcome::Kind::tooLarge:
        // An oversized file and a failed read are reported with the same key.
        case QevSafeRead::Outcome::Kind::unreadable: return profileUnreadable(kCannotRead);
        case QevSafeRead::Outcome::Kind::data: break;
    }
    const nlohmann::json root = BoundedJson::parse(outcome.bytes);
    // A parse failure comes back as a discarded value, not as an exception.
    if (root.is_discarded() || !root.is_object()) return profileUnreadable(kNotAProfile);
    auto schema = root.find("schema");
    // The schema must be exactly this string; a missing or different schema marks the file as not
    // a profile.
    if (schema == root.end() || !schema->is_string() || schema->get_ref<const std::string&>() != kSchema)
        return profileUnreadable(kNotAProfile);
    auto p = profile(root);
    if (!p) return profileUnreadable(kNotAProfile);
    Reading r;
    r.kind = Reading::Kind::read;
    r.profile = std::move(*p);
    // Keys are compared exactly, so a known key in other letter case is listed as ignored and its
    // value is not read; the list is sorted for a stable order.
    for (const auto& [key, value] : root.items())
        if (std::find(std::begin(kProfileKnownKeys), std::end(kProfileKnownKeys), key) == std::end(kProfileKnownKeys))
            r.ignored.push_back(key);
    std::sort(r.ignored.begin(), r.ignored.end());
    return r;
}

std::optional<CompanyProfile> CompanyProfileStore::load() const {
    Reading r = read();
    // Absent and unreadable files both give none; read tells the two apart.
    if (r.kind != Reading::Kind::read) return std::nullopt;
    return std::move(r.profile);
}

std::expected<void, CompanyProfileStore::WriteError> CompanyProfileStore::merge(const CompanyProfile& answers,
                                                                                std::string_view writtenBy,
                                                                                TimePoint now) const {
    // Answers are checked before the file is touched, and the detail names the first bad field.
    if (auto field = answers.violation()) return std::unexpected(WriteError{WriteError::Kind::invalid, *field});
    const Reading stored = read();
    // An unreadable file is never written over, and the detail carries its reason key; an absent
    // file is merged over an empty profile.
    if (stored.kind == Reading::Kind::unreadable)
        return std::unexpected(WriteError{WriteError::Kind::refusedUnreadable, stored.reasonKey});
    CompanyProfile merged = stored.profile;
    // Each present answer replaces the whole stored field, a stack included, and an absent answer
    // keeps the stored value, so merge cannot clear a field. Both sides passed violation, so every
    // merged field stays within its limit.
    if (answers.ownerName) merged.ownerName = answers.ownerName;
    if (answers.ownerRole) merged.ownerRole = answers.ownerRole;
    if (answers.shape) merged.shape = answers.shape;
    if (answers.companyName) merged.companyName = answers.companyName;
    if (answers.whatYouBuild) merged.whatYouBuild = answers.whatYouBuild;
    if (answers.stack) merged.stack = answers.stack;
    if (answers.requestedCrewSize) merged.requestedCrewSize = answers.requestedCrewSize;
    // The file is rebuilt from scratch: writtenBy and updatedAt change on every write, and keys
    // that read listed as ignored are not written back.
    nlohmann::json root = {
        {"schema", kSchema}, {"writtenBy", writtenBy}, {"updatedAt", InternetDateTime::utcSeconds(now)}};
    if (merged.ownerName) root["ownerName"] = *merged.ownerName;
    if (merged.ownerRole) root["ownerRole"] = rawValue(*merged.ownerRole);
    if (merged.shape) root["shape"] = rawValue(*merged.shape);
    if (merged.companyName) root["companyName"] = *merged.companyName;
    if (merged.whatYouBuild) root["whatYouBuild"] = *merged.whatYouBuild;
    if (merged.stack) root["stack"] = *merged.stack;
    if (merged.requestedCrewSize) root["requestedCrewSize"] = *merged.requestedCrewSize;
    std::string text;
    try {
        // dump throws on strings that are not valid UTF-8; that failure is returned as an io error
        // instead of being thrown on.
        text = root.dump(2) + "\n";
    } catch (const std::exception& e) {
        return std::unexpected(WriteError{WriteError::Kind::io, e.what()});
    }
    // Nothing is written until the whole text has been built.
    if (auto written = OnboardingFileIO::writePrivately(text, path_); !written)
        return std::unexpected(WriteError{WriteError::Kind::io, PrivateWriteReason::of(written.error())});
    return {};
}

}  // namespace qevkit::crew
