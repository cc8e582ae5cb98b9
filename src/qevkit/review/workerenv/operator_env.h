#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qevkit::QevService {

// The provider settings the review worker is handed: key -> value. The
// values are the user's secrets: never logged, never shown.
using OperatorEnv = std::map<std::string, std::string>;

// Reads one variable of the environment the search is made for.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Extra environment files, separated by ":".
inline constexpr std::string_view operatorEnvPathsDeclarationKey = "VANTOREL_QEV_ENV_PATHS";

// The only keys that pass (exact case).
const std::vector<std::string>& operatorEnvAllowedKeys();

// Where the worker's settings are looked for.
struct OperatorEnvPlaces {
    std::string home;           // holds vantorel/.env
    std::string supportFolder;  // holds the application's own qev.env
};

// The files to read, in order, each once and only when something is there:
// <support>/qev.env, <repo>/.env, <repo>/.env.local (with a repository),
// <home>/vantorel/.env, then each path named in VANTOREL_QEV_ENV_PATHS as
// written (blank parts skipped, blanks and tabs trimmed).
std::vector<std::string> operatorEnvSearchPaths(std::optional<std::string_view> repoRoot,
                                                const OperatorEnvPlaces& places, const EnvLookup& environment);

// The allowed settings of those files: KEY=value lines, "#" comments and an
// "export " prefix; no expansion, no escapes: a value is the literal text
// after the first "=", trimmed, with one pair of matching outer quotes
// removed. The first file and line to give a key a non-empty value wins.
// A repository file may set an endpoint (a *_URL, *_BASE_URL or
// *_ENDPOINT key) only when the API key that is taken came from that same
// file; otherwise the user's own endpoint stands, so a cloned repository
// cannot send the user's key to a host of its choosing. Unreadable, non-
// UTF-8 and oversized files are skipped. Only `operatorEnvPathsDeclarationKey`
// is read from `environment`.
OperatorEnv loadOperatorEnvForWorker(std::optional<std::string_view> repoRoot, const OperatorEnvPlaces& places,
                                     const EnvLookup& environment);

// The worker's provider settings for one run: the settings found without a
// repository with those found for the repository laid over them.
OperatorEnv workerProviderSettings(const OperatorEnv& withoutRepository, const OperatorEnv& forRepository);

}  // namespace qevkit::QevService
