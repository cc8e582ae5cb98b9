/*
 * Keeps conversation turns as one JSON object {"format","turns"} at directory/history.json. `load`
 * reads through QevSafeRead within `byteCap`, decodes, orders by time then key and keeps the
 * newest `turnCap`. `save` first re-reads the file and merges by key, with the caller's turns
 * winning. It then orders and trims, drops the oldest tenth until the encoding fits `byteCap`, and
 * writes privately. A file present but unusable blocks every save. `spell` and `unavailable` turn
 * an IvuUnavailable into its stored string and back.
 */
#include "ivukit/brain/history/ivu_history_store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace ivukit {

namespace {

using HistoryReason = IvuUnavailable::Kind;

// Used in both directions. `sidecarExited` is handled apart because it carries an exit code.
constexpr std::pair<HistoryReason, std::string_view> kHistorySpellings[] = {
    {HistoryReason::voiceNotInstalled, "voiceNotInstalled"},
    {HistoryReason::micPermissionDenied, "micPermissionDenied"},
    {HistoryReason::micDeliversSilence, "micDeliversSilence"},
    {HistoryReason::onDeviceRecognitionUnsupported, "onDeviceRecognitionUnsupported"},
    {HistoryReason::modelUnreachable, "modelUnreachable"},
    {HistoryReason::noVoiceForLanguage, "noVoiceForLanguage"},
};
// Followed by the decimal exit code, as in "sidecarExited:3".
constexpr std::string_view kHistorySidecar = "sidecarExited:";

void historyOrder(std::vector<IvuStoredTurn>& turns) {
    std::ranges::stable_sort(turns, [](const IvuStoredTurn& a, const IvuStoredTurn& b) {
        // Equal times fall back to key order, so the result does not depend on input order.
        return a.at != b.at ? a.at < b.at : a.key < b.key;
    });
    // Keeps the newest turns: with 205 turns, the first 5 are erased.
    if (turns.size() > IvuHistoryStore::turnCap)
        turns.erase(turns.begin(), turns.end() - static_cast<std::ptrdiff_t>(IvuHistoryStore::turnCap));
}

std::optional<std::vector<std::string>> historyStrings(const nlohmann::json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const nlohmann::json& item : value) {
        // One non-string element rejects the whole array.
        if (!item.is_string()) return std::nullopt;
        out.push_back(item.get<std::string>());
    }
    return out;
}

std::optional<IvuStoredTurn> historyTurn(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto member = [&](const char* key) -> const nlohmann::json* {
        const auto found = object.find(key);
        return found == object.end() ? nullptr : &*found;
    };
    const nlohmann::json* key = member("key");
    const nlohmann::json* at = member("at");
    const nlohmann::json* role = member("role");
    const nlohmann::json* dropped = member("droppedCount");
    const nlohmann::json* lines = member("lines");
    const nlohmann::json* record = member("record");
    // Every member but `unavailable` must be present. `at` may be any number, integer or not.
    if (!key || !key->is_string() || !at || !at->is_number() || !role || !role->is_string() || !dropped ||
        !dropped->is_number_integer() || !lines || !record)
        return std::nullopt;
    IvuStoredTurn turn{key->get<std::string>(), at->get<double>(), role->get<std::string>(), {}, 0, {}, {}};
    const std::int64_t count = dropped->get<std::int64_t>();
    // The count must fit 32 bits: 3000000000 rejects the whole turn.
    if (count < INT32_MIN || count > INT32_MAX) return std::nullopt;
    turn.droppedCount = static_cast<int>(count);
    auto lineTexts = historyStrings(*lines);
    auto recordTexts = historyStrings(*record);
    if (!lineTexts || !recordTexts) return std::nullopt;
    turn.lines = std::move(*lineTexts);
    turn.record = std::move(*recordTexts);
    // A null `unavailable` counts as absent; any other non-string rejects the turn.
    if (const nlohmann::json* reason = member("unavailable"); reason && !reason->is_null()) {
        if (!reason->is_string()) return std::nullopt;
        turn.unavailable = reason->get<std::string>();
    }
    return turn;
}

// What is on disk now: turns, nothing, or a file that must be left alone.
std::expected<std::vector<IvuStoredTurn>, bool> historyRead(const std::string& path) {
    const qevkit::QevSafeRead::Outcome read = qevkit::QevSafeRead::regularFileOutcome(path, IvuHistoryStore::byteCap);
    // The error flag says whether the file must be left alone: false means nothing is there, and
    // true means something is there that cannot be used.
    if (read.kind == qevkit::QevSafeRead::Outcome::Kind::absent) return std::unexpected(false);
    // Any outcome other than absent or data counts as unreadable.
    if (!read.isData()) return std::unexpected(true);
    auto turns = IvuHistoryStore::decode(read.bytes);
    if (!turns) return std::unexpected(true);
    return std::move(*turns);
}

}  // namespace

IvuHistoryStore::IvuHistoryStore(std::string directory, std::function<void()> announceClear)
    : path_(std::move(directory) + "/" + std::string(fileName)), announceClear_(std::move(announceClear)) {}

std::optional<std::vector<IvuStoredTurn>> IvuHistoryStore::decode(std::string_view bytes) {
    const nlohmann::json top = qevkit::BoundedJson::parse(bytes);
    // A discarded parse or a non-object top level is not a history file.
    if (top.is_discarded() || !top.is_object()) return std::nullopt;
    const auto tag = top.find("format");
    const auto turns = top.find("turns");
    if (tag == top.end() || !tag->is_string() || *tag != format || turns == top.end() || !turns->is_array())
        return std::nullopt;
    std::vector<IvuStoredTurn> out;
    for (const nlohmann::json& item : *turns) {
        auto turn = historyTurn(item);
        // One bad turn rejects the file, so a partly damaged file counts as unreadable and is
        // never overwritten.
        if (!turn) return std::nullopt;
        out.push_back(std::move(*turn));
    }
    return out;
}

std::string IvuHistoryStore::encode(const std::vector<IvuStoredTurn>& turns) {
    nlohmann::json list = nlohmann::json::array();
    for (const IvuStoredTurn& t : turns) {
        nlohmann::json turn{{"at", t.at},         {"droppedCount", t.droppedCount},
                            {"key", t.key},       {"lines", t.lines},
                            {"record", t.record}, {"role", t.role}};
        if (t.unavailable) turn["unavailable"] = *t.unavailable;
        list.push_back(std::move(turn));
    }
    // Compact output, keys sorted by nlohmann's default map-ordered object, non-ASCII kept raw,
    // and invalid UTF-8 replaced instead of throwing.
    const std::string plain = nlohmann::json{{"format", format}, {"turns", std::move(list)}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A solidus only ever occurs inside strings, where "\/" means the same.
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

IvuHistoryStore::Load IvuHistoryStore::load() const {
    auto read = historyRead(path_);
    // Turns are ordered and trimmed here too, so what is returned never exceeds `turnCap` whatever
    // the file holds.
    if (!read) return {read.error() ? Load::Kind::unreadable : Load::Kind::none, {}};
    historyOrder(*read);
    return {Load::Kind::restored, std::move(*read)};
}

std::expected<void, IvuHistoryStore::SaveError> IvuHistoryStore::save(const std::vector<IvuStoredTurn>& turns) const {
    auto read = historyRead(path_);
    // An absent file merges with nothing. An unusable one is never written over.
    if (!read && read.error())
        return std::unexpected(SaveError{SaveError::Kind::unreadableOnDisk, "the saved conversation is unreadable"});
    std::map<std::string, IvuStoredTurn> merged;
    if (read)
        for (IvuStoredTurn& t : *read) merged[t.key] = std::move(t);
    // On a duplicate key, the caller's turn replaces the stored one.
    for (const IvuStoredTurn& t : turns) merged[t.key] = t;
    std::vector<IvuStoredTurn> ordered;
    for (auto& [key, turn] : merged) ordered.push_back(std::move(turn));
    historyOrder(ordered);
    std::string bytes = encode(ordered);
    // Drops a tenth at a time: 150 turns over the cap lose 15, then the rest is re-encoded. Under
    // 10 turns, one goes per pass. If nothing fits, the empty list is written.
    while (bytes.size() > byteCap && !ordered.empty()) {
        const std::size_t drop = ordered.size() >= 10 ? ordered.size() / 10 : 1;
        ordered.erase(ordered.begin(), ordered.begin() + static_cast<std::ptrdiff_t>(drop));
        bytes = encode(ordered);
    }
    if (auto written = qevkit::OnboardingFileIO::writePrivately(bytes, path_); !written)
        return std::unexpected(SaveError{SaveError::Kind::io, qevkit::PrivateWriteReason::of(written.error())});
    return {};
}

std::expected<void, IvuHistoryStore::SaveError> IvuHistoryStore::remove() const {
    // A file already gone counts as removed.
    if (::unlink(path_.c_str()) == 0 || errno == ENOENT) return {};
    return std::unexpected(SaveError{SaveError::Kind::io, std::strerror(errno)});
}

std::expected<void, IvuHistoryStore::SaveError> IvuHistoryStore::clearEverywhere() const {
    auto removed = remove();
    if (removed && announceClear_) announceClear_();
    return removed;
}

bool IvuHistoryStore::exists() const {
    struct stat info {};
    return ::lstat(path_.c_str(), &info) == 0;
}

std::optional<std::string> IvuHistoryStore::spell(const std::optional<IvuUnavailable>& reason) {
    if (!reason) return std::nullopt;
    if (reason->kind == HistoryReason::sidecarExited)
        return std::string(kHistorySidecar) + std::to_string(reason->exitCode);
    for (const auto& [kind, text] : kHistorySpellings)
        if (kind == reason->kind) return std::string(text);
    // Kinds with no table entry and no exit code are not stored.
    return std::nullopt;
}

std::optional<IvuUnavailable> IvuHistoryStore::unavailable(const std::optional<std::string>& spelled) {
    if (!spelled) return std::nullopt;
    for (const auto& [kind, text] : kHistorySpellings)
        if (*spelled == text) return IvuUnavailable::of(kind);
    if (!spelled->starts_with(kHistorySidecar)) return std::nullopt;
    std::string_view rest = std::string_view(*spelled).substr(kHistorySidecar.size());
    if (rest.starts_with('+')) rest.remove_prefix(1);
    std::int32_t code = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    // The whole remainder must be one int32 after an optional '+': "sidecarExited:" and
    // "sidecarExited:3x" both give none.
    if (rest.empty() || error != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return IvuUnavailable::sidecarExited(code);
}

}  // namespace ivukit
