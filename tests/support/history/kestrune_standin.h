#pragma once
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/test_env.h"

// The stand-in session-history tool of the tests: our own
// tests/fixtures/history/kestrune-query.js, run by the real node from a
// folder of the test's own, where its scenario and its record of calls live.
namespace testsupport::kestrune {

inline const char* kNode = "/usr/bin/node";

// Copies the script into `folder` with `scenario` beside it; its path.
inline std::string installStandin(const std::string& folder,
                                  const nlohmann::json& scenario = nlohmann::json::object()) {
    const std::string script = folder + "/kestrune-query.js";
    writeFile(script, readFile(fixturePath("history/kestrune-query.js")));
    writeFile(folder + "/scenario.json", scenario.dump());
    return script;
}

inline void setScenario(const std::string& folder, const nlohmann::json& scenario) {
    writeFile(folder + "/scenario.json", scenario.dump());
}

// The argument lists the stand-in was run with, in order.
inline std::vector<std::vector<std::string>> calls(const std::string& folder) {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(folder + "/calls.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line).get<std::vector<std::string>>());
    return out;
}

}  // namespace testsupport::kestrune
