/*
 * Converts the speech profile to and from JSON and keeps it in a single file at a fixed path.
 * encode writes every field, with updatedAt only when set. decode demands every field with the
 * right type and rejects the whole text otherwise. read sorts the file into a profile, Absent or
 * Unreadable, and load keeps only the profile. save writes the encoded text through the private
 * writer. forget unlinks the file and then confirms with read that none is left.
 */
#include "ivukit/wording/speech/ivu_speech_profile.h"

#include <cerrno>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace ivukit {

std::optional<std::string> IvuSpeechProfile::topOpening() const {
    std::optional<std::string> best;
    int count = 0;
    for (const auto& [word, n] : openings)
        if (!best || n > count) {
            best = word;
            count = n;
        }
    return best;
}

std::string IvuSpeechPatternStore::encode(const IvuSpeechProfile& p) {
    nlohmann::json j{{"version", p.version}, {"samples", p.samples}, {"words", p.words},   {"casual", p.casual},
                     {"emoji", p.emoji},     {"slang", p.slang},     {"swears", p.swears}, {"openings", p.openings}};
    if (p.updatedAt) j["updatedAt"] = qevkit::InternetDateTime::utcSeconds(*p.updatedAt);
    // The replace handler substitutes invalid UTF-8, for example in opening keys, instead of
    // throwing.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<IvuSpeechProfile> IvuSpeechPatternStore::decode(std::string_view bytes) {
    const nlohmann::json j = qevkit::BoundedJson::parse(bytes);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    IvuSpeechProfile p;
    const auto integer = [&](const char* key, int& out) {
        const auto v = j.find(key);
        // "version" and "samples" must be JSON integers, so a stored 6.0 rejects the file.
        if (v == j.end() || !v->is_number_integer()) return false;
        out = v->get<int>();
        return true;
    };
    const auto number = [&](const char* key, double& out) {
        const auto v = j.find(key);
        if (v == j.end() || !v->is_number()) return false;
        out = v->get<double>();
        return true;
    };
    // Each field is required. One missing or mistyped field rejects the whole file instead of
    // defaulting.
    if (!integer("version", p.version) || !integer("samples", p.samples) || !number("words", p.words) ||
        !number("casual", p.casual) || !number("emoji", p.emoji) || !number("slang", p.slang) ||
        !number("swears", p.swears))
        return std::nullopt;
    const auto openings = j.find("openings");
    if (openings == j.end() || !openings->is_object()) return std::nullopt;
    for (const auto& [word, count] : openings->items()) {
        // One non-integer count rejects the whole file.
        if (!count.is_number_integer()) return std::nullopt;
        p.openings[word] = count.get<int>();
    }
    // "updatedAt" may be absent, but when present it must be a parseable date-time text.
    if (const auto at = j.find("updatedAt"); at != j.end()) {
        if (!at->is_string()) return std::nullopt;
        p.updatedAt = qevkit::IsoTimestamp::parseInternetDateTime(at->get<std::string>());
        if (!p.updatedAt) return std::nullopt;
    }
    return p;
}

IvuSpeechPatternStore::Reading IvuSpeechPatternStore::read() const {
    const qevkit::QevSafeRead::Outcome outcome = qevkit::QevSafeRead::regularFileOutcome(path_, byteCap);
    // Only an absent file is Absent. Every other outcome that is not data, and any data that fails
    // to decode, is Unreadable.
    if (outcome.kind == qevkit::QevSafeRead::Outcome::Kind::absent) return Absent{};
    if (!outcome.isData()) return Unreadable{};
    if (auto profile = decode(outcome.bytes)) return *profile;
    return Unreadable{};
}

std::optional<IvuSpeechProfile> IvuSpeechPatternStore::load() const {
    Reading reading = read();
    if (auto* profile = std::get_if<IvuSpeechProfile>(&reading)) return *profile;
    return std::nullopt;
}

bool IvuSpeechPatternStore::save(const IvuSpeechProfile& profile) const {
    return qevkit::OnboardingFileIO::writePrivately(encode(profile), path_).has_value();
}

bool IvuSpeechPatternStore::forget() const {
    // A file that is already missing is not an error. Success is then judged by reading again.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) return false;
    return std::holds_alternative<Absent>(read());
}

}  // namespace ivukit
