/*
 * Defines the in-memory SignalBatch and its JSON form. rawValue maps each enum to its vocabulary
 * string by position, toJson writes every field, and fromJson reads the JSON back strictly,
 * refusing the whole batch on any missing, mistyped or unknown case. SignalAppFacts::current
 * gathers the version, build, system major version and CPU for the app block. SignalDay::key gives
 * the UTC day string used as a batch's day.
 */
#include "qevkit/signals/batch/signal_batch.h"

#include <charconv>
#include <ctime>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit {

namespace {

// Maps a string to the enum case at the same position in names. This relies on each enum being
// declared in its vocabulary's order: "ivu" is index 5 in surfaces, and SignalSurface::ivu is the
// sixth case.
template <class E, std::size_t N>
std::optional<E> batchCaseOf(const std::array<std::string_view, N>& names, const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text) return E(i);
    }
    return std::nullopt;
}

// One bad value refuses the whole map. perf takes any number, but the other maps need JSON
// integers, so a count written as 3.0 fails for usage. No range check is made here.
template <class T>
std::optional<std::map<std::string, T>> batchCounts(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    std::map<std::string, T> out;
    for (const auto& [key, v] : value.items()) {
        if constexpr (std::is_same_v<T, double>) {
            if (!v.is_number()) return std::nullopt;
        } else {
            if (!v.is_number_integer()) return std::nullopt;
        }
        out[key] = v.template get<T>();
    }
    return out;
}

// The major number of VERSION_ID in an os-release file; 0 without one.
std::int64_t osReleaseMajor(const std::string& path) {
    // Reads at most 64 KiB, and any read that returns nothing yields 0.
    const auto bytes = QevSafeRead::regularFile(path, 64 * 1024);
    if (!bytes) return 0;
    std::string_view rest(*bytes);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        auto line = trimmedOf(rest.substr(0, end));
        // Advances past the newline, or empties rest after the last line, so a final line without
        // a trailing newline is still examined.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.starts_with("VERSION_ID=")) continue;
        line.remove_prefix(11);
        // Strips one matching pair of double or single quotes, so VERSION_ID="22.04" becomes
        // 22.04.
        if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front()) {
            line = line.substr(1, line.size() - 2);
        }
        std::int64_t major = 0;
        // from_chars reads only the leading digits, so 22.04 gives 22, and text with no leading
        // digit gives 0. Only the first VERSION_ID line is used.
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), major);
        return ec == std::errc{} ? major : 0;
    }
    return 0;
}

}  // namespace

// Indexing by enum position works because each vocabulary array lists its cases in the enum's
// declaration order.
std::string_view rawValue(SignalProduct v) { return SignalVocabulary::products[std::size_t(v)]; }
std::string_view rawValue(SignalSurface v) { return SignalVocabulary::surfaces[std::size_t(v)]; }
std::string_view rawValue(SignalKind v) { return SignalVocabulary::kinds[std::size_t(v)]; }
std::string_view rawValue(SignalErrorCode v) { return SignalVocabulary::errorCodes[std::size_t(v)]; }
std::string_view rawValue(SignalPerfMetric v) { return SignalVocabulary::perfMetrics[std::size_t(v)]; }

// Chosen at compile time from the target architecture: any target that is not aarch64 reports
// x86_64.
std::string_view SignalAppFacts::currentCpu() {
#if defined(__aarch64__)
    return "arm64";
#else
    return "x86_64";
#endif
}

SignalAppFacts SignalAppFacts::current(SignalProduct product, const nlohmann::json& info,
                                       const std::string& osReleasePath) {
    SignalAppFacts facts;
    facts.product = product;
    // A missing or non-string entry falls back to "0", the same as the struct's defaults.
    const auto text = [&info](const char* key) -> std::string {
        const auto it = info.find(key);
        return it != info.end() && it->is_string() ? it->get<std::string>() : "0";
    };
    facts.version = text("CFBundleShortVersionString");
    facts.build = text("CFBundleVersion");
    facts.macOS = osReleaseMajor(osReleasePath);
    facts.cpu = std::string(currentCpu());
    return facts;
}

SignalBatch::SignalBatch(std::string id, std::string d, SignalAppFacts facts)
    : installId(std::move(id)), day(std::move(d)), app(std::move(facts)) {}

// schema, installId, day and app are ignored here: a batch is empty when it has no counts and no
// ideas.
bool SignalBatch::isEmpty() const {
    return perf.empty() && usage.empty() && errors.empty() && proposals.empty() && shared.empty();
}

// Produces "surface.kind", so (findings, perf) gives "findings.perf", a form that proposalKeys
// accepts.
std::string SignalBatch::proposalKey(SignalSurface surface, SignalKind kind) {
    return std::string(rawValue(surface)) + "." + std::string(rawValue(kind));
}

// Count keys come out sorted, because both std::map and nlohmann::json objects keep their keys
// ordered. No range checks are made here.
nlohmann::json SignalBatch::toJson() const {
    nlohmann::json ideas = nlohmann::json::array();
    for (const auto& idea : shared) {
        ideas.push_back({{"surface", rawValue(idea.surface)}, {"kind", rawValue(idea.kind)}, {"text", idea.text}});
    }
    return {{"schema", schema},
            {"installId", installId},
            {"day", day},
            {"app",
             {{"product", rawValue(app.product)},
              {"version", app.version},
              {"build", app.build},
              {"macOS", app.macOS},
              {"cpu", app.cpu},
              {"plan", app.plan}}},
            {"perf", perf},
            {"usage", usage},
            {"errors", errors},
            {"proposals", proposals},
            {"shared", ideas}};
}

// All nine top-level keys and all six app keys must be present even when empty, and any schema
// string is accepted. A type mismatch or unknown product, surface or kind anywhere returns nullopt
// rather than a partial batch.
std::optional<SignalBatch> SignalBatch::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    for (const char* key : {"schema", "installId", "day", "app", "perf", "usage", "errors", "proposals", "shared"}) {
        if (!value.contains(key)) return std::nullopt;
    }
    // value is const, so operator[] is used only after contains has confirmed that each key
    // exists.
    const auto& app = value["app"];
    if (!value["schema"].is_string() || !value["installId"].is_string() || !value["day"].is_string() ||
        !app.is_object() || !value["shared"].is_array()) {
        return std::nullopt;
    }
    for (const char* key : {"product", "version", "build", "macOS", "cpu", "plan"}) {
        if (!app.contains(key)) return std::nullopt;
    }
    SignalBatch batch;
    batch.schema = value["schema"].get<std::string>();
    batch.installId = value["installId"].get<std::string>();
    batch.day = value["day"].get<std::string>();
    const auto product = batchCaseOf<SignalProduct>(SignalVocabulary::products, app["product"]);
    // cpu and plan are checked only as strings here, not against their vocabularies.
    if (!product || !app["version"].is_string() || !app["build"].is_string() || !app["macOS"].is_number_integer() ||
        !app["cpu"].is_string() || !app["plan"].is_string()) {
        return std::nullopt;
    }
    batch.app = {*product,
                 app["version"].get<std::string>(),
                 app["build"].get<std::string>(),
                 app["macOS"].get<std::int64_t>(),
                 app["cpu"].get<std::string>(),
                 app["plan"].get<std::string>()};
    auto perf = batchCounts<double>(value["perf"]);
    auto usage = batchCounts<std::int64_t>(value["usage"]);
    auto errors = batchCounts<std::int64_t>(value["errors"]);
    auto proposals = batchCounts<std::int64_t>(value["proposals"]);
    if (!perf || !usage || !errors || !proposals) return std::nullopt;
    batch.perf = std::move(*perf);
    batch.usage = std::move(*usage);
    batch.errors = std::move(*errors);
    batch.proposals = std::move(*proposals);
    // Idea text is kept as is; its emptiness and length are limited only later, by the allow-list.
    for (const auto& idea : value["shared"]) {
        if (!idea.is_object() || !idea.contains("surface") || !idea.contains("kind") || !idea.contains("text") ||
            !idea["text"].is_string()) {
            return std::nullopt;
        }
        const auto surface = batchCaseOf<SignalSurface>(SignalVocabulary::surfaces, idea["surface"]);
        const auto kind = batchCaseOf<SignalKind>(SignalVocabulary::kinds, idea["kind"]);
        if (!surface || !kind) return std::nullopt;
        batch.shared.push_back({*surface, *kind, idea["text"].get<std::string>()});
    }
    return batch;
}

std::string SignalDay::key(TimePoint instant) {
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(instant));
    std::tm tm{};
    // When gmtime_r cannot convert the instant, the epoch's day string is returned instead.
    if (!gmtime_r(&t, &tm)) return "1970-01-01";
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

}  // namespace qevkit
