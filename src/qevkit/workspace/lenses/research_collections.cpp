/*
 * Handles every change to collections.json the same way: copy the working document, edit the copy,
 * then commit the whole thing. A change yields nothing or false while the file is unreadable, when
 * the target id is missing, or when the commit fails. The listing is ordered by update time
 * through the base controller's newestFirst. standing compares a filed member with what the
 * evidence lens currently reads of the index.
 */
#include "qevkit/workspace/lenses/research_collections.h"

#include <algorithm>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/workspace/lenses/research_text.h"

namespace qevkit {

std::string label(ResearchMemberStanding standing) {
    switch (standing) {
        case ResearchMemberStanding::inCurrentIndex: return L10n::shared().t("vl.research.inTheCurrentIndex");
        case ResearchMemberStanding::changedSinceFiled: return L10n::shared().t("vl.research.changedSinceYouFiledIt");
        case ResearchMemberStanding::notInCurrentIndex: return L10n::shared().t("vl.research.notInTheCurrentIndex");
        case ResearchMemberStanding::notCompared: break;
    }
    // notCompared, and any value outside the listed cases, falls through to this label.
    return L10n::shared().t("vl.research.notComparedAgainstTheIndex");
}

std::vector<ResearchCollection> ResearchCollectionsController::collections() const {
    return newestFirst(&ResearchCollectionsDocument::collections, &ResearchCollection::updatedAt);
}

std::optional<ResearchEmptyState> ResearchCollectionsController::emptyState() const {
    // Passes whether any collection exists, along with the message keys and the empty-state texts
    // and icon. emptyOrUnknown makes the choice between them.
    return emptyOrUnknown(!collections().empty(), "vl.research.yourCollectionsCouldNotBe",
                          "vl.evidence.research.collectionsUnknown",
                          {L10n::shared().t("vl.research.noCollectionsYet"),
                           L10n::shared().t("vl.research.aCollectionIsANamed"), false, "rectangle.stack"});
}

std::optional<ResearchCollection> ResearchCollectionsController::createCollection(const std::string& name) {
    if (isUnreadable()) return std::nullopt;
    // Normalising before the blank test means a name made only of trimmed-away characters is
    // refused.
    const std::string normalized = ResearchText::normalized(name, ResearchText::kNameLimit);
    if (normalized.empty()) return std::nullopt;
    const auto id = ResearchText::newIdentifier();
    if (!id) return std::nullopt;
    auto document = working();
    // One stamp is used for both createdAt and updatedAt, so a new collection's two times are
    // equal.
    const TimePoint stamp = now();
    ResearchCollection collection{*id, normalized, stamp, stamp, {}};
    document.collections.push_back(collection);
    // The collection is returned only after the commit succeeds, so a caller never receives one
    // that failed to save.
    if (!commit(std::move(document))) return std::nullopt;
    return collection;
}

bool ResearchCollectionsController::rename(const std::string& collectionID, const std::string& name) {
    if (isUnreadable()) return false;
    const std::string normalized = ResearchText::normalized(name, ResearchText::kNameLimit);
    if (normalized.empty()) return false;
    auto document = working();
    auto found = std::ranges::find(document.collections, collectionID, &ResearchCollection::id);
    if (found == document.collections.end()) return false;
    // If ResearchText::same finds the stored name already matches, success is reported without a
    // write and without touching updatedAt.
    if (ResearchText::same(found->name, normalized)) return true;
    found->name = normalized;
    found->updatedAt = now();
    return commit(std::move(document));
}

bool ResearchCollectionsController::remove(const std::string& collectionID) {
    if (isUnreadable()) return false;
    auto document = working();
    // A count of zero means no collection had this id. That is reported as false and nothing is
    // written.
    if (std::erase_if(document.collections, [&](const ResearchCollection& c) { return c.id == collectionID; }) == 0)
        return false;
    return commit(std::move(document));
}

bool ResearchCollectionsController::add(const ResearchCollectionMember& member, const std::string& collectionID) {
    if (isUnreadable()) return false;
    auto document = working();
    auto found = std::ranges::find(document.collections, collectionID, &ResearchCollection::id);
    if (found == document.collections.end()) return false;
    auto existing = std::ranges::find(found->members, member.id, &ResearchCollectionMember::id);
    // Re-filing an id overwrites the member in place and keeps its position, so this method never
    // adds a second member with the same id.
    if (existing != found->members.end())
        *existing = member;
    else
        found->members.push_back(member);
    // Both paths refresh updatedAt, which moves the collection to the front of collections().
    found->updatedAt = now();
    return commit(std::move(document));
}

bool ResearchCollectionsController::removeMember(const std::string& memberID, const std::string& collectionID) {
    if (isUnreadable()) return false;
    auto document = working();
    auto found = std::ranges::find(document.collections, collectionID, &ResearchCollection::id);
    if (found == document.collections.end()) return false;
    // An unknown member id leaves the document and its updatedAt untouched.
    if (std::erase_if(found->members, [&](const ResearchCollectionMember& m) { return m.id == memberID; }) == 0)
        return false;
    found->updatedAt = now();
    return commit(std::move(document));
}

ResearchMemberStanding ResearchCollectionsController::standing(const ResearchCollectionMember& member,
                                                               const std::optional<ResearchIndexReading>& reading) {
    if (!reading) return ResearchMemberStanding::notCompared;
    // An id absent from the reading proves removal only when the reading is complete. A partial
    // page may simply not show it.
    if (!reading->sourceIDs.contains(member.id))
        return reading->isComplete ? ResearchMemberStanding::notInCurrentIndex : ResearchMemberStanding::notCompared;
    const auto entry = reading->digests.find(member.id);
    // If either side lacks a digest, presence alone counts as being in the current index.
    if (!member.digest || entry == reading->digests.end()) return ResearchMemberStanding::inCurrentIndex;
    return ResearchText::same(entry->second, *member.digest) ? ResearchMemberStanding::inCurrentIndex
                                                             : ResearchMemberStanding::changedSinceFiled;
}

}  // namespace qevkit
