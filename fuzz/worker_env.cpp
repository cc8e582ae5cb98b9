// The review worker's provider settings, read from the user's own files and
// from a repository's .env files: a repository may set an endpoint only for
// a key it sets itself, so the user's key never travels to a host a cloned
// repository names.
#include <filesystem>

#include "qevkit/review/workerenv/operator_env.h"
#include "support/fuzz_support.h"

using namespace qevkit;
using namespace qevkit::QevService;

namespace {

// The endpoint keys and the API key each one carries.
constexpr std::pair<std::string_view, std::string_view> kEndpoints[] = {
    {"OPENROUTER_BASE_URL", "OPENROUTER_API_KEY"},
    {"OPENAI_COMPATIBLE_URL", "OPENAI_COMPATIBLE_API_KEY"},
};

std::optional<std::string> member(const OperatorEnv& env, std::string_view key) {
    auto it = env.find(std::string(key));
    if (it == env.end()) return std::nullopt;
    return it->second;
}

// `settings` holds the user's own key for `apiKey`, which no repository file
// holds, so the endpoint beside it must be the user's own too.
void checkEndpoints(const OperatorEnv& settings, const OperatorEnv& usersOwn, std::string_view repositoryText) {
    for (auto [endpoint, apiKey] : kEndpoints) {
        const auto key = member(settings, apiKey);
        if (!key || key != member(usersOwn, apiKey) || repositoryText.find(*key) != std::string_view::npos) continue;
        FUZZ_CHECK(member(settings, endpoint) == member(usersOwn, endpoint) || !member(settings, endpoint),
                   std::string(endpoint) + " from a repository with the user's " + std::string(apiKey));
    }
}

}  // namespace

// The input is four files cut by lines of "--": the application's qev.env,
// the repository's .env and .env.local, and the user's vantorel/.env.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string root = fuzzsupport::scratchFolder() + "/env";
    std::filesystem::remove_all(root);
    const OperatorEnvPlaces places{root + "/home", root + "/support"};
    const std::string repo = root + "/repo";
    std::filesystem::create_directories(repo);
    const auto files = fuzzsupport::parts(fuzzsupport::text(data, size), 4, "\n--\n");
    fuzzsupport::writeFile(places.supportFolder + "/qev.env", files[0]);
    fuzzsupport::writeFile(repo + "/.env", files[1]);
    fuzzsupport::writeFile(repo + "/.env.local", files[2]);
    fuzzsupport::writeFile(places.home + "/vantorel/.env", files[3]);
    const std::string repositoryText = std::string(files[1]) + "\n" + std::string(files[2]);

    const EnvLookup noEnvironment = [](const std::string&) { return std::optional<std::string>(); };
    const auto usersOwn = loadOperatorEnvForWorker(std::nullopt, places, noEnvironment);
    const auto forRepository = loadOperatorEnvForWorker(repo, places, noEnvironment);
    checkEndpoints(forRepository, usersOwn, repositoryText);
    checkEndpoints(workerProviderSettings(usersOwn, forRepository), usersOwn, repositoryText);
    for (const auto& [key, value] : forRepository) {
        FUZZ_CHECK(!value.empty(), key);
        FUZZ_CHECK(value.find('\n') == std::string::npos, key);
    }
    return 0;
}
