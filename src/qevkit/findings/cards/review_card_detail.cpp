/*
 * Lays out an expanded review card's detail. Findings are sorted into per-seat buckets, each cut
 * to kShownPerSeat with a line counting the rest. Owner requests are built for exactly those shown
 * findings, and members outside the seats get blocks of their own. Helpers also give a finding's
 * file path and the verdict the card's buttons record.
 */
#include "qevkit/findings/cards/review_card_detail.h"

#include <algorithm>

#include "qevkit/findings/cards/review_card_face.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/judgement/seat_judgement.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/review/seats/qev_seat_scorecard.h"
#include "qevkit/review/seats/seat_reason_copy.h"

namespace qevkit::ReviewCardDetail {

namespace {

// There is one bucket per entry of kAllReviewSeats, indexed by the seat's enum value, so groups
// come out in seat order. Each finding's seat value must lie below kAllReviewSeats.size().
std::vector<std::vector<SeatFinding>> bySeat(const std::shared_ptr<const QevReview>& review) {
    std::vector<std::vector<SeatFinding>> seats(kAllReviewSeats.size());
    for (auto& finding : SeatJudgement::findingsOf(review))
        seats[static_cast<std::size_t>(finding.seat)].push_back(std::move(finding));
    return seats;
}

}  // namespace

std::vector<SeatGroup> seatGroups(const std::shared_ptr<const QevReview>& review) {
    std::vector<SeatGroup> groups;
    if (!review) return groups;
    for (auto& findings : bySeat(review)) {
        // A seat with no findings gets no group at all, not an empty one.
        if (findings.empty()) continue;
        SeatGroup group;
        group.seat = findings.front().seat;
        const std::size_t total = findings.size();
        // With 9 findings, the more line says 3 and the list keeps the first six. The same display
        // name fills both of the message's name placeholders.
        if (total > kShownPerSeat) {
            const std::string name(displayName(group.seat));
            group.moreLine = L10n::shared().t(
                "vl.qev.moreFromPickAboveTo",
                {{"arg1", std::to_string(total - kShownPerSeat)}, {"displayName", name}, {"displayName2", name}});
            findings.resize(kShownPerSeat);
        }
        group.shown = std::move(findings);
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<std::pair<std::string, const QevFindingItem*>> ownerRequests(
    const std::shared_ptr<const QevReview>& review) {
    std::vector<std::pair<std::string, const QevFindingItem*>> pairs;
    if (!review) return pairs;
    for (const auto& findings : bySeat(review))
        for (std::size_t i = 0; i < findings.size() && i < kShownPerSeat; ++i)
            pairs.emplace_back(findings[i].id(), findings[i].item);
    return pairs;
}

OwnerLines ownerLines(const std::shared_ptr<const QevReview>& review, const OwnerLookup& lookup) {
    // Without a lookup there are no owner lines, and the requests are not even built.
    if (!lookup) return {};
    return lookup(ownerRequests(review));
}

std::vector<const QevMemberResult*> otherMembers(const QevReview& review) {
    std::vector<const QevMemberResult*> others;
    for (const auto& member : review.members)
        if (!reviewSeatFromMemberKey(member.name)) others.push_back(&member);
    return others;
}

std::string capitalisedWords(std::string_view text) {
    std::string out(text);
    bool start = true;
    for (auto& c : out) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above are left as they are and end a word's start. So after a
        // non-ASCII first letter the following ASCII letters are lower-cased, and only ASCII
        // whitespace starts a new word.
        if (u >= 0x80) {
            start = false;
            continue;
        }
        if (std::isspace(u)) {
            start = true;
            continue;
        }
        c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = false;
    }
    return out;
}

MemberBlock memberBlock(const QevMemberResult& member, std::string_view localeId) {
    MemberBlock block;
    block.name = capitalisedWords(member.name);
    block.ran = member.ran;
    block.verdict = member.verdict;
    block.summary = member.summary;
    // A member that did not run shows its raw error, or the localised "did not run", verbatim as
    // the tooltip and in plain wording as the reason.
    if (!member.ran) {
        const std::string didNotRun = L10n::shared().t("vl.qev.didNotRun");
        block.reason = SeatReasonCopy::plain(member.error.value_or(didNotRun));
        block.reasonTooltip = member.error.value_or(didNotRun);
    }
    // Like the seat groups, only the first six findings get lines; the rest are dropped with no
    // count shown.
    for (std::size_t i = 0; i < member.findings.size() && i < kShownPerSeat; ++i) {
        const QevFindingItem& item = member.findings[i];
        block.lines.push_back(
            {item.severity, ReviewCardRules::sevColor(item.severity), item.displayTitle(localeId), item.file, &item});
    }
    return block;
}

std::optional<std::string> findingFilePath(const QevFindingItem& item, const QevReview& review) {
    // An empty file name counts as no file. A relative name is joined to the root with one slash,
    // without normalising.
    if (!item.file || item.file->empty()) return std::nullopt;
    if (item.file->front() == '/') return *item.file;
    if (review.repoRoot.empty()) return std::nullopt;
    return review.repoRoot + "/" + *item.file;
}

QevSeatVerdict verdict(const SeatFinding& finding, QevSeatVerdictKind kind, TimePoint now) {
    return QevSeatVerdict::make(finding.reviewID(), std::string(rawValue(finding.seat)),
                                QevSeatScorecard::findingKey(*finding.item), kind, now, std::nullopt);
}

}  // namespace qevkit::ReviewCardDetail
