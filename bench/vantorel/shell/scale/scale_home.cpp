#include "scale_home.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "live_scan_corpus.h"
#include "qevkit/foundation/settings/shared_watch_list.h"

namespace scalebench {

namespace {

constexpr int kProjects = 40;

std::string isoTime(int minutes) {
    const std::time_t t = 1'760'000'000 + static_cast<std::time_t>(minutes) * 60;
    char text[32];
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// One record as the review worker writes it: four seats, a few findings
// with bodies, about 3 KB.
std::string record(const std::string& root, int project, int n) {
    static const char* seats[] = {"zizev", "echo", "zen", "obsidian"};
    static const char* severities[] = {"INFO", "LOW", "MED", "HIGH"};
    nlohmann::ordered_json r;
    r["id"] = "qev_scale_" + std::to_string(n);
    r["created_at"] = isoTime(n);
    r["project"] = {{"id", "p" + std::to_string(project)},
                    {"display_name", "project-" + std::to_string(project)},
                    {"repo_root", root},
                    {"branch", "main"}};
    r["trigger"] = {{"event", "Stop"}, {"source", "claude-code"}, {"session_id", "s-" + std::to_string(n % 300)}};
    r["scope"] = n % 3 ? "last-commit" : "last-work";
    r["model"] = "deepseek/deepseek-v4-flash";
    r["cost_usd"] = 0.0125;
    r["headline"] = "QEV · review of the last commit";
    r["panel"] = {{"complete", n % 9 != 0}, {"expected", 4}};
    nlohmann::ordered_json members = nlohmann::ordered_json::object();
    for (int s = 0; s < 4; ++s) {
        nlohmann::ordered_json findings = nlohmann::ordered_json::array();
        const int count = (n + s) % 3;
        for (int f = 0; f < count; ++f)
            findings.push_back(
                {{"severity", severities[(n + s + f) % 4]},
                 {"title", "Unchecked index in the buffer walk " + std::to_string(f)},
                 {"detail", "The loop reads one element past the end of the buffer when the count is the capacity; "
                            "the guard checks the length before the decrement and misses the last slot."},
                 {"file", "src/module" + std::to_string(f) + ".c"},
                 {"line", 10 + f},
                 {"evidence", "for (i = 0; i <= n; ++i) buf[i] = 0;"},
                 {"fix", "Compare with < rather than <= and add a test at the capacity."}});
        members[seats[s]] = {{"ran", (n + s) % 11 != 0},
                             {"verdict", count ? "FLAG" : "PASS"},
                             {"summary", "Looked at the changed files and their callers."},
                             {"model", "deepseek/deepseek-v4-flash"},
                             {"provider", "openrouter"},
                             {"duration_ms", 12000 + s},
                             {"findings", findings}};
    }
    r["members"] = members;
    return r.dump();
}

}  // namespace

const ScaleHome& ScaleHome::of(int reviews) {
    static std::map<int, std::unique_ptr<ScaleHome>> homes;
    auto& slot = homes[reviews];
    if (slot) return *slot;
    if (!std::getenv("VANTOREL_LIVESCAN_BENCH_BYTES")) setenv("VANTOREL_LIVESCAN_BENCH_BYTES", "33554432", 1);
    const auto& corpus = livescanbench::Corpus::shared();
    slot = std::make_unique<ScaleHome>();
    slot->home = corpus.home;
    slot->support = corpus.home + "/.local/share/Vantorel";
    slot->reviews = reviews;
    std::filesystem::create_directories(slot->support);
    const std::string base = corpus.home + "/scale-" + std::to_string(reviews);
    for (int p = 0; p < kProjects; ++p) {
        const std::string root = base + "/project" + std::to_string(p);
        std::filesystem::create_directories(root + "/.qev/findings");
        slot->roots.push_back(root);
    }
    for (int n = 0; n < reviews; ++n) {
        const int project = n % kProjects;
        const std::string& root = slot->roots[static_cast<std::size_t>(project)];
        std::ofstream(root + "/.qev/findings/qev_scale_" + std::to_string(n) + ".json") << record(root, project, n);
    }
    return *slot;
}

void ScaleHome::publishWatchList() const {
    (void)qevkit::SharedWatchList::inSupportFolder(support, home).save(roots);
}

}  // namespace scalebench
