/*
 * Builds review records as JSON from nothing but their index numbers, so every run of a benchmark
 * sees the same corpus. makeRoots creates each root with its .qev/findings folder;
 * writeBriefRecord writes one small record into that folder, so it needs makeRoots to have made
 * the root first. fullRecord returns a larger record as a string and leaves the writing to the
 * caller.
 */
#pragma once
// Review records in the review worker's format for the benchmarks'
// generated homes, so anyone can repeat them. Header only.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace benchsupport {

// `count` watch roots <folder>/<prefix><n>, each with its findings folder.
inline std::vector<std::string> makeRoots(const std::string& folder, int count, const std::string& prefix = "repo") {
    std::vector<std::string> roots;
    for (int r = 0; r < count; ++r) {
        const std::string root = folder + "/" + prefix + std::to_string(r);
        // For example, makeRoots("/x", 2) gives /x/repo0 and /x/repo1; folders that already exist
        // are kept.
        std::filesystem::create_directories(root + "/.qev/findings");
        roots.push_back(root);
    }
    return roots;
}

// A brief record `id`, the `i`th of root `r`: four seats that passed with a
// finding each (HIGH every third record), the panel incomplete every seventh.
inline void writeBriefRecord(const std::string& root, int r, const std::string& id, int i) {
    nlohmann::json members = nlohmann::json::object();
    // All four seats get the same single finding: HIGH when i is 0, 3, 6 and so on, LOW otherwise,
    // with the line set to i.
    for (const char* seat : {"zizev", "echo", "zen", "obsidian"})
        members[seat] = {{"ran", true},
                         {"verdict", "PASS"},
                         {"summary", ""},
                         {"findings", nlohmann::json::array({{{"severity", i % 3 ? "LOW" : "HIGH"},
                                                              {"title", "finding of " + id},
                                                              {"file", "src/a.c"},
                                                              {"line", i}}})}};
    // The minute is 10 + i % 50, from 10 to 59, so i = 57 gives 10:17. The panel is incomplete
    // when i % 7 is 0, so record 0 is both HIGH and incomplete.
    const nlohmann::json record = {
        {"id", id},
        {"created_at", "2025-03-01T10:" + std::to_string(10 + i % 50) + ":00Z"},
        {"project", {{"id", "p" + std::to_string(r)}, {"display_name", "repo"}, {"repo_root", root}}},
        {"scope", "last-work"},
        {"headline", "QEV · bench"},
        {"panel", {{"complete", i % 7 != 0}, {"expected", 4}}},
        {"members", members}};
    // The stream fails without any report if the findings folder is missing.
    std::ofstream(root + "/.qev/findings/" + id + ".json") << record.dump();
}

// A full record of about 3 KB, the `n`th of the home, in project `project`:
// four seats with a few findings each, bodies included.
inline std::string fullRecord(const std::string& root, int project, int n) {
    static const char* seats[] = {"zizev", "echo", "zen", "obsidian"};
    static const char* severities[] = {"INFO", "LOW", "MED", "HIGH"};
    auto isoTime = [](int minutes) {
        // Record n is stamped n minutes after a fixed base in seconds, so the times rise with n.
        const std::time_t t = 1'760'000'000 + static_cast<std::time_t>(minutes) * 60;
        char text[32];
        std::tm tm{};
        ::gmtime_r(&t, &tm);
        // The formatted UTC time is 20 characters, well within the 32-byte buffer.
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
        return std::string(text);
    };
    // ordered_json keeps keys in insertion order in the dump, where plain json would sort them.
    nlohmann::ordered_json r;
    r["id"] = "qev_scale_" + std::to_string(n);
    r["created_at"] = isoTime(n);
    r["project"] = {{"id", "p" + std::to_string(project)},
                    {"display_name", "project-" + std::to_string(project)},
                    {"repo_root", root},
                    {"branch", "main"}};
    // Session ids cycle through 300 values, so records n and n + 300 share a session.
    r["trigger"] = {{"event", "Stop"}, {"source", "claude-code"}, {"session_id", "s-" + std::to_string(n % 300)}};
    r["scope"] = n % 3 ? "last-commit" : "last-work";
    r["model"] = "deepseek/deepseek-v4-flash";
    r["cost_usd"] = 0.0125;
    r["headline"] = "QEV · review of the last commit";
    r["panel"] = {{"complete", n % 9 != 0}, {"expected", 4}};
    nlohmann::ordered_json members = nlohmann::ordered_json::object();
    for (int s = 0; s < 4; ++s) {
        nlohmann::ordered_json findings = nlohmann::ordered_json::array();
        // Each seat gets (n + s) % 3 findings, so n = 1 gives 1, 2, 0 and 1 over the four seats;
        // severities rotate with (n + s + f) % 4.
        const int count = (n + s) % 3;
        for (int f = 0; f < count; ++f)
            findings.push_back(
                {{"severity", severities[(n + s + f) % 4]},
                 {"title", "Unchecked index in the buffer walk " + std::to_string(f)},
                 {"detail",
                  "The loop reads one element past the end of the buffer when the count is the capacity; "
                  "the guard checks the length before the decrement and misses the last slot."},
                 {"file", "src/module" + std::to_string(f) + ".c"},
                 {"line", 10 + f},
                 {"evidence", "for (i = 0; i <= n; ++i) buf[i] = 0;"},
                 {"fix", "Compare with < rather than <= and add a test at the capacity."}});
        // A seat is marked not run when (n + s) % 11 is 0, even when it has findings; its verdict
        // is FLAG whenever it has any.
        members[seats[s]] = {{"ran", (n + s) % 11 != 0},
                             {"verdict", count ? "FLAG" : "PASS"},
                             {"summary", "Looked at the changed files and their callers."},
                             {"model", "deepseek/deepseek-v4-flash"},
                             {"provider", "openrouter"},
                             {"duration_ms", 12000 + s},
                             {"findings", findings}};
    }
    r["members"] = members;
    // The dump is compact, with no indentation.
    return r.dump();
}

}  // namespace benchsupport
