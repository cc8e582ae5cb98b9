#include "qevkit/review/ledger/findings_ledger.h"

#include <algorithm>
#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit::FindingsLedger {

namespace {

std::string standardRoot(const std::string& path, const std::string& home) {
    return LexicalPath::standardize(path, {.home = home, .nothingLeft = LexicalPath::NothingLeft::empty});
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int rank(HonestState::Kind kind) {
    switch (kind) {
        case HonestState::Kind::neverOpened: return 0;
        case HonestState::Kind::partiallyReviewed: return 1;
        case HonestState::Kind::completeWithFindings: return 2;
        case HonestState::Kind::completeClean: return 3;
    }
    return 4;
}

std::string standingSentence(HonestState::Kind kind, std::int64_t judged) {
    std::string sentence;
    switch (kind) {
        case HonestState::Kind::neverOpened: sentence = L10n::shared().t("qev.state.neverOpened"); break;
        case HonestState::Kind::partiallyReviewed: sentence = L10n::shared().t("qev.state.partiallyReviewed"); break;
        case HonestState::Kind::completeWithFindings:
            sentence = L10n::shared().t("qev.state.completeWithFindings");
            break;
        case HonestState::Kind::completeClean: sentence = L10n::shared().t("qev.state.completeClean"); break;
    }
    if (judged > 0) sentence += " · " + L10n::shared().plural("vl.ledger.judgedCount", judged);
    return sentence;
}

}  // namespace

std::vector<LedgerEntry> entries(const std::vector<QevReview>& reviews, const std::vector<std::string>& watchRoots,
                                 const JudgedCount& judged, const std::string& home) {
    std::vector<LedgerEntry> out;
    out.reserve(reviews.size() + watchRoots.size());
    std::set<std::string> reviewedRoots;
    for (const auto& review : reviews) {
        LedgerEntry entry;
        entry.id = review.id;
        entry.root = standardRoot(review.repoRoot, home);
        entry.repo = entry.root.empty() ? review.projectName : lastComponent(entry.root);
        entry.target = review.targetLabel().value_or(review.scope);
        entry.standing = HonestState::of(review).kind();
        entry.sentence = standingSentence(entry.standing, judged ? judged(review.id) : 0);
        entry.date = review.createdAt;
        entry.reviewID = review.id;
        reviewedRoots.insert(entry.root);
        out.push_back(std::move(entry));
    }
    std::set<std::string> seen;
    for (const auto& raw : watchRoots) {
        const std::string root = standardRoot(raw, home);
        if (root.empty() || reviewedRoots.contains(root) || !seen.insert(root).second) continue;
        LedgerEntry entry;
        entry.id = "root:" + root;
        entry.root = root;
        entry.repo = lastComponent(root).empty() ? root : lastComponent(root);
        entry.standing = HonestState::Kind::neverOpened;
        entry.sentence = standingSentence(entry.standing, 0);
        out.push_back(std::move(entry));
    }
    std::stable_sort(out.begin(), out.end(), [](const LedgerEntry& a, const LedgerEntry& b) {
        if (rank(a.standing) != rank(b.standing)) return rank(a.standing) < rank(b.standing);
        if (a.date.has_value() != b.date.has_value()) return a.date.has_value();
        if (a.date && *a.date != *b.date) return *a.date > *b.date;
        if (a.repo != b.repo) return a.repo < b.repo;
        return a.id < b.id;
    });
    return out;
}

LedgerPrimary primary(const std::vector<LedgerEntry>& entries) {
    LedgerPrimary action;
    if (entries.empty()) return action;
    const LedgerEntry& first = entries.front();
    switch (first.standing) {
        case HonestState::Kind::neverOpened:
            action.kind = LedgerPrimary::Kind::run;
            action.scope = "last-work";
            action.root = first.root;
            break;
        case HonestState::Kind::partiallyReviewed:
            action.kind = LedgerPrimary::Kind::run;
            action.scope = "last-commit";
            action.root = first.root;
            break;
        case HonestState::Kind::completeWithFindings:
            if (first.reviewID) {
                action.kind = LedgerPrimary::Kind::judge;
                action.reviewID = *first.reviewID;
            }
            break;
        case HonestState::Kind::completeClean: break;
    }
    return action;
}

}  // namespace qevkit::FindingsLedger
