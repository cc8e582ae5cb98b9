#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace livescanbench {

// A generated home folder of agent session stores over 20 git repositories,
// for the live scan benchmarks. Its size comes from the environment:
//   VANTOREL_LIVESCAN_BENCH_BYTES     transcript bytes in all (default 2 GiB)
//   VANTOREL_LIVESCAN_BENCH_SESSIONS  sessions (default 300)
//   VANTOREL_LIVESCAN_BENCH_DIR       parent folder (default /tmp)
// The size is scaled down when the folder has too little free space. The
// corpus is deleted when the program ends.
struct Corpus {
    enum class Kind { claude, codex, cursor, gemini, opencode, grok };
    struct File {
        std::string path;
        Kind kind;
        std::uint64_t size;
    };

    std::string folder;  // removed when the program ends
    std::string home;
    std::vector<std::string> repositories;
    std::vector<File> files;  // one per session: its transcript or record file
    std::uint64_t bytes = 0;
    std::uint64_t requestedBytes = 0;
    std::size_t sessions = 0;

    static const Corpus& shared();
    // Appends `bytes` as whole JSONL lines (a long tool output and an edit of
    // a changed file) to the file; returns the bytes written.
    static std::uint64_t appendTurn(const std::string& path, const std::string& cwd, std::uint64_t bytes);
};

}  // namespace livescanbench
