#pragma once
#include <string>
#include <vector>

namespace scalebench {

// A generated home for the scale benchmarks: the live scan bench's corpus
// of agent sessions (300 sessions in the agents' own formats, 32 MiB of
// transcripts unless VANTOREL_LIVESCAN_BENCH_BYTES says otherwise) with
// `reviews` review records, about 3 KB each in the review worker's format,
// spread over 40 watched projects. Homes of each size are made once per
// program and removed with the corpus when it ends.
struct ScaleHome {
    std::string home;
    std::string support;  // the application's support folder in it
    std::vector<std::string> roots;
    int reviews = 0;

    static const ScaleHome& of(int reviews);
    // Records the shared watch list of this home's roots in the support
    // folder, so a program started on the home watches them.
    void publishWatchList() const;
};

}  // namespace scalebench
