#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "ivukit/personas/narration/ivu_plain_renderer.h"
#include "ivukit/wording/explicit/ivu_explicit_corpus_sync.h"

namespace vantorel {

// What the application's state gives the assistant's console once it is
// attached; the shell fills it from the state hub. Every hook is optional.
struct IvuConsoleAttachment {
    // Starts the drain of the review-notify queue (its banners reach the
    // assistant through `IvuHost`).
    std::function<void()> startNotifyDrain;
    // Shows a main-window route ("overview", "findings", "bylaw",
    // "decisions", "team") and brings the window forward; GUI thread.
    std::function<void(const std::string& route)> openRoute;
    // The application's decisions and bylaw reach for the fact sheet. Called
    // off the GUI thread while a fact sheet is built: it must not touch
    // GUI-thread state.
    std::function<std::optional<ivukit::IvuFactSheet::Console>()> consoleFacts;
    // The plain explanation of a review's worst finding, by the review's id.
    // GUI thread; answers on the GUI thread, possibly later.
    using PlainLookup =
        std::function<void(const std::string& key, std::function<void(std::optional<ivukit::IvuPlainFacts>)> answer)>;
    PlainLookup plainLookup;
    // Gives the console's explicit-word synchroniser its fetcher and sealed
    // file, then settles it with the user's stored choice; GUI thread.
    std::function<void(ivukit::IvuExplicitCorpusSync& sync, std::optional<bool> chosen)> installExplicitCorpus;
};

}  // namespace vantorel
