/*
 * Builds, once per review count, a benchmark home on top of the shared live scan corpus. The home
 * holds a support folder, a set of project roots and one review record file per review, dealt out
 * over the projects in turn. Later calls with the same count return the cached home without
 * writing anything.
 */
#include "scale_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "live_scan_corpus.h"
#include "qevkit/foundation/settings/shared_watch_list.h"
#include "support/review_records.h"

namespace scalebench {

namespace {

constexpr int kProjects = 40;

}  // namespace

const ScaleHome& ScaleHome::of(int reviews) {
    static std::map<int, std::unique_ptr<ScaleHome>> homes;
    // operator[] inserts an empty slot on first use, so a null slot means this count has not been
    // built yet.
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
    slot->roots = benchsupport::makeRoots(base, kProjects, "project");
    for (int n = 0; n < reviews; ++n) {
        // Records go round-robin over the projects: with 40 projects, review 41 lands in project 1
        // and review 80 in project 0.
        const int project = n % kProjects;
        const std::string& root = slot->roots[static_cast<std::size_t>(project)];
        std::ofstream(root + "/.qev/findings/qev_scale_" + std::to_string(n) + ".json")
            << benchsupport::fullRecord(root, project, n);
    }
    return *slot;
}

void ScaleHome::publishWatchList() const { (void)qevkit::SharedWatchList::inSupportFolder(support, home).save(roots); }

}  // namespace scalebench
