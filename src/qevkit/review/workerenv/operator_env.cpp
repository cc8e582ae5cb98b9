/*
 * Gathers a worker's provider settings from env-style files, reading only four allowed keys.
 * `searchPaths` lists the candidate files in priority order: support folder, repository .env and
 * .env.local, the home file, then paths declared in the environment, keeping only unique ones that
 * exist. `loadOperatorEnvForWorker` parses each file, where the first file to set a plain key
 * wins. A repository file may supply an endpoint only together with the API key it supplied
 * itself. `workerProviderSettings` lets repository-derived values take precedence over the others.
 */
#include "qevkit/review/workerenv/operator_env.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <set>
#include <variant>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::QevService {

namespace {

// An environment file is a few lines; past this it is not one.
constexpr std::size_t kEnvFileByteCap = 1024 * 1024;

bool existsOnDisk(const std::string& path) {
    struct stat st {};
    // stat follows links, so a dangling link counts as absent.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isAllowedKey(std::string_view key) {
    const auto& keys = operatorEnvAllowedKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The API key that travels with an endpoint key: OPENROUTER_BASE_URL ->
// OPENROUTER_API_KEY. None for a key that names no endpoint.
std::optional<std::string> partnerKeyOfEndpoint(std::string_view key) {
    // "_BASE_URL" is tried before "_URL" so that OPENROUTER_BASE_URL maps to OPENROUTER_API_KEY,
    // not OPENROUTER_BASE_API_KEY. A key that is only the suffix itself maps to nothing.
    static constexpr std::array<std::string_view, 3> kSuffixes = {"_BASE_URL", "_URL", "_ENDPOINT"};
    for (auto suffix : kSuffixes)
        if (key.size() > suffix.size() && key.ends_with(suffix))
            return std::string(key.substr(0, key.size() - suffix.size())) + "_API_KEY";
    return std::nullopt;
}

// Whole file as text; none when it cannot be read as a regular file within
// the cap or is not UTF-8. The user's own files are often links (dotfile
// managers), so links are followed; special files never block.
std::optional<std::string> readEnvFile(const std::string& path) {
    auto handle = QevSafeRead::regularFileHandle(path, true);
    auto* fd = std::get_if<UniqueFd>(&handle);
    if (!fd) return std::nullopt;
    std::string bytes;
    char chunk[16 * 1024];
    // Reading stops as soon as the size exceeds the cap, so at most one chunk past the cap is
    // held; such a file is then rejected.
    while (bytes.size() <= kEnvFileByteCap) {
        const ssize_t n = ::read(fd->get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    if (bytes.size() > kEnvFileByteCap) return std::nullopt;
    // A repair that changes the bytes means the file holds invalid UTF-8, so the whole file is
    // rejected.
    if (repairedUtf8(bytes) != bytes) return std::nullopt;
    return bytes;
}

// The allowed assignments of one file, first line per key, empty values
// dropped.
OperatorEnv parseEnvText(std::string_view text) {
    OperatorEnv found;
    std::size_t start = 0;
    // `<=` lets a last line without a newline be parsed. Text ending in '\n' yields one extra
    // empty line, which is skipped.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);  // CR LF endings

        line = trimmedOf(line, kSpacesAndTabs);
        if (line.empty() || line.front() == '#') continue;
        // Accepts the shell form "export KEY=value".
        if (line.starts_with("export ")) line = trimmedOf(line.substr(7), kSpacesAndTabs);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key(trimmedOf(line.substr(0, equals), kSpacesAndTabs));
        // Within one file the first line for a key wins, and keys outside the allowed list are
        // ignored.
        if (!isAllowedKey(key) || found.contains(key)) continue;
        std::string_view value = trimmedOf(line.substr(equals + 1), kSpacesAndTabs);
        // One pair of matching quotes is stripped. For example, KEY="abc" gives abc, a lone "
        // gives empty, and KEY="abc keeps its quote.
        if (!value.empty() && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string_view{};
        }
        // An empty value never counts as setting the key, so a later file may still provide it.
        if (!value.empty()) found.emplace(key, std::string(value));
    }
    return found;
}

struct SearchPath {
    std::string path;
    bool fromRepository = false;
};

std::vector<SearchPath> searchPaths(std::optional<std::string_view> repoRoot, const OperatorEnvPlaces& places,
                                    const EnvLookup& environment) {
    std::vector<SearchPath> candidates;
    // Candidates are pushed in priority order; files earlier in the list win for plain keys.
    candidates.push_back({places.supportFolder + "/qev.env", false});
    if (repoRoot && !repoRoot->empty()) {
        const std::string root(*repoRoot);
        candidates.push_back({root + "/.env", true});
        candidates.push_back({root + "/.env.local", true});
    }
    candidates.push_back({places.home + "/vantorel/.env", false});
    if (environment) {
        // The declared value is split on ':' and blank parts are skipped. For example, "a: :b"
        // adds a and b.
        if (auto declared = environment(std::string(operatorEnvPathsDeclarationKey))) {
            std::string_view rest = *declared;
            while (true) {
                const auto colon = rest.find(':');
                const auto part = trimmedOf(rest.substr(0, colon), kSpacesAndTabs);
                if (!part.empty()) candidates.push_back({std::string(part), false});
                if (colon == std::string_view::npos) break;
                rest.remove_prefix(colon + 1);
            }
        }
    }

    std::vector<SearchPath> kept;
    std::set<std::string> seen;
    for (auto& candidate : candidates) {
        // Deduplication is by exact string, so the first occurrence keeps its repository flag;
        // paths that do not exist are dropped.
        if (candidate.path.empty() || seen.contains(candidate.path) || !existsOnDisk(candidate.path)) continue;
        seen.insert(candidate.path);
        kept.push_back(std::move(candidate));
    }
    return kept;
}

}  // namespace

const std::vector<std::string>& operatorEnvAllowedKeys() {
    // Only these keys are ever taken from any file.
    static const std::vector<std::string> keys = {"OPENROUTER_API_KEY", "OPENAI_COMPATIBLE_API_KEY",
                                                  "OPENAI_COMPATIBLE_URL", "OPENROUTER_BASE_URL"};
    return keys;
}

std::vector<std::string> operatorEnvSearchPaths(std::optional<std::string_view> repoRoot,
                                                const OperatorEnvPlaces& places, const EnvLookup& environment) {
    std::vector<std::string> paths;
    for (auto& found : searchPaths(repoRoot, places, environment)) paths.push_back(std::move(found.path));
    return paths;
}

OperatorEnv loadOperatorEnvForWorker(std::optional<std::string_view> repoRoot, const OperatorEnvPlaces& places,
                                     const EnvLookup& environment) {
    struct FileSettings {
        bool fromRepository;
        OperatorEnv values;
    };
    std::vector<FileSettings> files;
    for (const auto& file : searchPaths(repoRoot, places, environment)) {
        // Files that cannot be read, or are not UTF-8, are skipped without error.
        if (auto text = readEnvFile(file.path)) files.push_back({file.fromRepository, parseEnvText(*text)});
    }

    // Plain keys: the first file to set one wins. `origin` remembers which.
    OperatorEnv result;
    std::map<std::string, std::size_t> origin;
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const auto& [key, value] : files[i].values) {
            // Endpoint keys are left for the second pass, so they can be checked against where
            // their API key came from.
            if (partnerKeyOfEndpoint(key) || result.contains(key)) continue;
            result.emplace(key, value);
            origin.emplace(key, i);
        }
    }
    // Endpoints: the user's own files always count; a repository file only
    // when the API key taken came from it too.
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const auto& [key, value] : files[i].values) {
            const auto partner = partnerKeyOfEndpoint(key);
            if (!partner || result.contains(key)) continue;
            if (files[i].fromRepository) {
                const auto keyOrigin = origin.find(*partner);
                // Example: qev.env sets OPENROUTER_API_KEY and the repository .env sets
                // OPENROUTER_BASE_URL. Because the key's origin is qev.env, the repository
                // endpoint is ignored. It is also ignored when no file set the key.
                if (keyOrigin == origin.end() || keyOrigin->second != i) continue;
            }
            result.emplace(key, value);
        }
    }
    return result;
}

OperatorEnv workerProviderSettings(const OperatorEnv& withoutRepository, const OperatorEnv& forRepository) {
    OperatorEnv merged = forRepository;
    // emplace never overwrites, so the repository values win on shared keys, and the others only
    // fill missing keys.
    for (const auto& [key, value] : withoutRepository) merged.emplace(key, value);
    return merged;
}

}  // namespace qevkit::QevService
