#pragma once
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/workspace/lenses/research_store.h"

namespace qevkit {

// What the three research controllers share: the file they own, its load
// state, the last failed save and the one way a change reaches the file.
// Lives on the GUI thread. Whatever `load` holds as loaded is exactly what
// was last read from the file or written to it; a change that was not
// written is never shown. While the file is unreadable nothing is written.
template <class Document>
class ResearchFileController {
public:
    using Now = std::function<TimePoint()>;

    const ResearchStoreLoad<Document>& load() const { return load_; }
    const std::optional<std::string>& lastSaveFailure() const { return lastSaveFailure_; }
    const std::string& path() const { return path_; }
    bool isUnreadable() const { return load_.isUnreadable(); }

    // Reads the file again; the last save failure is cleared.
    void reload() {
        load_ = ResearchLocalStore::load<Document>(path_);
        lastSaveFailure_.reset();
        announce();
    }
    // Told of every change of the published state.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }

protected:
    ResearchFileController(std::string path, Now now)
        : path_(std::move(path)),
          now_(now ? std::move(now) : Now([] { return std::chrono::system_clock::now(); })),
          load_(ResearchLocalStore::load<Document>(path_)) {}

    // The loaded document, or the empty one when there is no file.
    Document working() const {
        return load_.kind == ResearchStoreLoad<Document>::Kind::loaded ? load_.document : Document{};
    }
    TimePoint now() const { return now_(); }

    // The loaded list, newest first by `stamp`; equal stamps keep their
    // stored order. Empty when nothing is loaded.
    template <class Item>
    std::vector<Item> newestFirst(std::vector<Item> Document::*list, TimePoint Item::*stamp) const {
        if (load_.kind != ResearchStoreLoad<Document>::Kind::loaded) return {};
        return sortedNewestFirst(load_.document.*list, stamp);
    }
    template <class Item>
    static std::vector<Item> sortedNewestFirst(std::vector<Item> items, TimePoint Item::*stamp) {
        std::stable_sort(items.begin(), items.end(),
                         [stamp](const Item& a, const Item& b) { return a.*stamp > b.*stamp; });
        return items;
    }
    // The plate of an empty list.
    std::optional<ResearchEmptyState> emptyOrUnknown(bool hasItems, const char* unknownTitle, const char* unknownBody,
                                                     ResearchEmptyState empty) const;

    bool commit(Document document) {
        if (auto failure = ResearchLocalStore::save(document, path_)) {
            lastSaveFailure_ = std::move(failure);
            announce();
            return false;
        }
        load_ = ResearchStoreLoad<Document>::loaded(std::move(document));
        lastSaveFailure_.reset();
        announce();
        return true;
    }
    void announce() const {
        if (changed_) changed_();
    }
    // The unreadable state's plate: the load's reason, one space, the
    // sentence that says the list is unknown.
    ResearchEmptyState unknownState(std::string title, const std::string& unknownSentence) const {
        return {std::move(title), load_.reason + " " + unknownSentence, true, "questionmark.folder"};
    }

private:
    std::string path_;
    Now now_;
    ResearchStoreLoad<Document> load_;
    std::optional<std::string> lastSaveFailure_;
    std::function<void()> changed_;
};

template <class Document>
std::optional<ResearchEmptyState> ResearchFileController<Document>::emptyOrUnknown(bool hasItems,
                                                                                   const char* unknownTitle,
                                                                                   const char* unknownBody,
                                                                                   ResearchEmptyState empty) const {
    if (isUnreadable()) return unknownState(L10n::shared().t(unknownTitle), L10n::shared().t(unknownBody));
    if (hasItems) return std::nullopt;
    return empty;
}

}  // namespace qevkit
