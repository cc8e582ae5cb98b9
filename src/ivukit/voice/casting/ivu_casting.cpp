/*
 * Holds the shipped casting table and the user's override file and merges them per persona and
 * locale, with overrides winning. `reload` keeps a stamp of the file and rereads it only when the
 * stamp changes, replacing the overrides, the read outcome and the refusals together under the
 * mutex. `cast` then rejects any row that `why` refuses. Writing goes through the static `write`,
 * which rereads the file itself and refuses to overwrite an unreadable one; a forced reload
 * follows, so the held state matches the file.
 */
#include "ivukit/voice/casting/ivu_casting.h"

#include <sys/stat.h>

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/personas/cast/ivu_voice_catalogue.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {
namespace {

// Any level that is not an object, or a cast lacking a string voice or a numeric speed, rejects
// the whole table rather than skipping that row. Extra keys in a cast are ignored.
std::optional<IvuCasting::Table> castingTableOf(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    IvuCasting::Table table;
    for (const auto& [persona, languages] : value.items()) {
        if (!languages.is_object()) return std::nullopt;
        for (const auto& [locale, cast] : languages.items()) {
            if (!cast.is_object()) return std::nullopt;
            const auto voice = cast.find("voice");
            const auto speed = cast.find("speed");
            if (voice == cast.end() || !voice->is_string() || speed == cast.end() || !speed->is_number())
                return std::nullopt;
            table[persona][locale] = IvuCast{voice->get<std::string>(), speed->get<double>()};
        }
    }
    return table;
}

// The modification time, with the entry and its size: a rewrite within the
// clock's granularity still reads as a change.
std::optional<std::array<long long, 4>> castingFileStamp(const std::optional<std::string>& file) {
    // `lstat` stamps a symlink itself, not its target. The result is none when there is no path or
    // the entry cannot be stat'ed.
    struct stat st {};
    if (!file || ::lstat(file->c_str(), &st) != 0) return std::nullopt;
    return std::array<long long, 4>{static_cast<long long>(st.st_mtim.tv_sec),
                                    static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ino),
                                    static_cast<long long>(st.st_size)};
}

}  // namespace

IvuCasting::IvuCasting(Table shipped, Table overrides, std::optional<std::string> overrideFile)
    : shipped_(std::move(shipped)), file_(std::move(overrideFile)), overrides_(std::move(overrides)) {
    // With a file, the `overrides` passed in are replaced by what the file reads at construction.
    // Without a file they stay as given.
    if (file_) reload(false);
}

std::shared_ptr<IvuCasting> IvuCasting::live(const std::string& supportFolder) {
    auto shipped = IvuPersonaDefaults::shippedCasting();
    // A missing shipped table becomes an empty one, so every cast then comes from the override
    // file alone.
    return std::make_shared<IvuCasting>(shipped ? *shipped : Table{}, Table{}, supportFolder + "/ivu/casting.json");
}

std::optional<std::string> IvuCasting::why(const IvuCast& cast, const std::string& locale) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    // The checks run in order and the first failure's message is returned: unknown voice, any
    // locale other than "en", a voice that cannot speak the locale, then speed. Speed must lie in
    // 0.5 to 2.0 inclusive, so 2.0 passes, 2.01 is refused, and NaN or infinity fail.
    if (!IvuVoiceCatalogue::voice(cast.voice)) return l10n.t("qev.ivu.casting.unknownVoice");
    if (locale != "en") return l10n.t("qev.ivu.casting.englishOnly");
    if (!IvuVoiceCatalogue::canSpeak(cast.voice, locale)) return l10n.t("qev.ivu.casting.otherLanguage");
    if (!std::isfinite(cast.speed) || cast.speed < 0.5 || cast.speed > 2.0)
        return l10n.t("qev.ivu.casting.speedOutOfRange");
    return std::nullopt;
}

std::vector<IvuCasting::Refusal> IvuCasting::audit(const Table& shipped, const Table& overrides) {
    std::vector<Refusal> refusals;
    // Shipped rows are audited before overrides, so a persona and locale present in both tables
    // can yield two refusals.
    for (const Table* table : {&shipped, &overrides})
        for (const auto& [persona, languages] : *table)
            for (const auto& [locale, cast] : languages)
                if (const std::optional<std::string> reason = why(cast, locale))
                    refusals.push_back({persona, locale, cast.voice, *reason});
    return refusals;
}

std::optional<IvuCast> IvuCasting::cast(const std::string& persona, const std::string& locale) const {
    std::lock_guard lock(mutex_);
    std::optional<IvuCast> candidate;
    const auto find = [&](const Table& table) -> std::optional<IvuCast> {
        const auto p = table.find(persona);
        if (p == table.end()) return std::nullopt;
        const auto l = p->second.find(locale);
        if (l == p->second.end()) return std::nullopt;
        return l->second;
    };
    // An override row wins even when `why` refuses it. The shipped row is not tried as a fallback,
    // so a refused override silences that pair.
    candidate = find(overrides_);
    if (!candidate) candidate = find(shipped_);
    if (!candidate || why(*candidate, locale)) return std::nullopt;
    return candidate;
}

std::optional<IvuCast> IvuCasting::overrideRow(const std::string& persona, const std::string& locale) const {
    std::lock_guard lock(mutex_);
    const auto p = overrides_.find(persona);
    if (p == overrides_.end()) return std::nullopt;
    const auto l = p->second.find(locale);
    if (l == p->second.end()) return std::nullopt;
    return l->second;
}

std::vector<IvuCasting::Refusal> IvuCasting::refusals() const {
    std::lock_guard lock(mutex_);
    return refusals_;
}

IvuCasting::OverrideRead IvuCasting::overrideRead() const {
    std::lock_guard lock(mutex_);
    return read_;
}

std::pair<IvuCasting::OverrideRead, bool> IvuCasting::readDetailed(const std::string& file) {
    const qevkit::QevSafeRead::Outcome outcome = qevkit::QevSafeRead::regularFileOutcome(file, maxBytes);
    // Absent and unreadable files give an empty table. The flag is true only when bytes were read
    // but did not give a casting table.
    if (outcome.kind == qevkit::QevSafeRead::Outcome::Kind::absent) return {{OverrideRead::Kind::absent, {}}, false};
    if (!outcome.isData()) return {{OverrideRead::Kind::unreadable, {}}, false};
    std::optional<Table> table = castingTableOf(qevkit::BoundedJson::parse(outcome.bytes));
    if (!table) return {{OverrideRead::Kind::unreadable, {}}, true};
    return {{OverrideRead::Kind::read, std::move(*table)}, false};
}

bool IvuCasting::reloadIfChanged() { return reload(false); }

bool IvuCasting::reload(bool force) {
    // The stamp is taken before locking, and equal stamps skip the read unless forced. A missing
    // stamp never matches, so a missing file is checked on every call.
    const auto stamp = castingFileStamp(file_);
    std::lock_guard lock(mutex_);
    if (!force && stamp && stamp_ && *stamp == *stamp_) return false;
    stamp_ = stamp;
    auto [read, notACastingTable] =
        file_ ? readDetailed(*file_) : std::pair<OverrideRead, bool>{{OverrideRead::Kind::absent, {}}, false};
    // With the file still missing and nothing held from before, there is nothing to replace, so
    // the call reports no change instead of clearing state that is already empty.
    if (!force && !stamp && read.kind == OverrideRead::Kind::absent && read_.kind == OverrideRead::Kind::absent &&
        overrides_.empty())
        return false;
    // The read outcome, overrides and refusals are replaced together under the lock, so readers
    // never see a mix of old and new.
    read_ = read;
    switch (read.kind) {
        case OverrideRead::Kind::absent:
            overrides_.clear();
            refusals_.clear();
            break;
        case OverrideRead::Kind::read:
            overrides_ = read.overrides;
            refusals_ = audit(shipped_, overrides_);
            break;
        case OverrideRead::Kind::unreadable:
            overrides_.clear();
            // An unreadable file drops every override and leaves one wildcard refusal. Its message
            // tells content that is not a casting table apart from a file that could not be read.
            refusals_ = {{"*", "*", "*",
                          qevkit::L10n::shared().t(notACastingTable ? "qev.ivu.casting.notValidJSON"
                                                                    : "qev.ivu.cast.castingUnreadable")}};
            break;
    }
    return true;
}

IvuCasting::WriteResult IvuCasting::write(const std::optional<IvuCast>& cast, const std::string& persona,
                                          const std::string& locale) {
    // Removing an override (no cast) skips validation.
    if (cast)
        if (const auto reason = why(*cast, locale)) return {WriteResult::Kind::refused, *reason};
    if (!file_) return {WriteResult::Kind::failed, qevkit::L10n::shared().t("qev.ivu.cast.noCastingFile")};
    const WriteResult result = write(cast, persona, locale, *file_);
    // The forced reload runs even when the write failed or changed nothing, bypassing both the
    // stamp check and the absent-file shortcut.
    reload(true);
    return result;
}

IvuCasting::WriteResult IvuCasting::write(const std::optional<IvuCast>& cast, const std::string& persona,
                                          const std::string& locale, const std::string& file) {
    if (cast)
        if (const auto reason = why(*cast, locale)) return {WriteResult::Kind::refused, *reason};
    // The file is reread here instead of using the held overrides, so edits made since the last
    // reload are kept, and an unreadable file is never written over.
    const auto [read, ignored] = readDetailed(file);
    if (read.kind == OverrideRead::Kind::unreadable) return {WriteResult::Kind::unreadable, {}};
    const Table before = read.overrides;
    Table table = before;
    if (cast) {
        table[persona][locale] = *cast;
    } else if (const auto p = table.find(persona); p != table.end()) {
        p->second.erase(locale);
        if (p->second.empty()) table.erase(p);
    }
    // An unchanged table reports saved without touching the file, for example when removing a row
    // that was never there.
    if (table == before) return {WriteResult::Kind::saved, {}};
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [p, languages] : table)
        for (const auto& [l, c] : languages) json[p][l] = {{"speed", c.speed}, {"voice", c.voice}};
    // Keys come out sorted because the object's keys are held in sorted order. Invalid UTF-8 in
    // strings is replaced rather than throwing.
    const std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const auto written = qevkit::OnboardingFileIO::writePrivately(text, file);
    if (!written) return {WriteResult::Kind::failed, qevkit::PrivateWriteReason::of(written.error())};
    return {WriteResult::Kind::saved, {}};
}

}  // namespace ivukit
