#include "qevkit/review/records/qev_finding_bodies.h"

#include "qevkit/foundation/files/qev_safe_read.h"
#include "qevkit/review/records/qev_record_reader.h"

namespace qevkit::QevFindingBodies {

namespace {

// Moves the long texts of `from` into `into` when both hold the same
// findings in the same places; false, leaving `into` as it was, otherwise.
bool takeBodies(QevReview& into, QevReview&& from) {
    if (into.id != from.id || into.members.size() != from.members.size()) return false;
    for (std::size_t m = 0; m < into.members.size(); ++m) {
        const auto& a = into.members[m];
        const auto& b = from.members[m];
        if (a.name != b.name || a.findings.size() != b.findings.size()) return false;
        for (std::size_t f = 0; f < a.findings.size(); ++f) {
            const auto& x = a.findings[f];
            const auto& y = b.findings[f];
            if (x.severity != y.severity || x.title != y.title || x.file != y.file || x.line != y.line) return false;
        }
    }
    for (std::size_t m = 0; m < into.members.size(); ++m) {
        auto& findings = into.members[m].findings;
        auto& source = from.members[m].findings;
        for (std::size_t f = 0; f < findings.size(); ++f) {
            findings[f].detail = std::move(source[f].detail);
            findings[f].evidence = std::move(source[f].evidence);
            findings[f].disproof = std::move(source[f].disproof);
            findings[f].fix = std::move(source[f].fix);
        }
    }
    return true;
}

}  // namespace

void leaveOut(QevReview& review, const QevRecordStamp& stamp) {
    for (auto& member : review.members)
        for (auto& item : member.findings) {
            item.detail.clear();
            item.evidence.reset();
            item.disproof.reset();
            item.fix.reset();
        }
    review.bodiesLeftOut = stamp;
}

namespace {

// The review with its long texts read again, or how the reading went;
// `original` gives the review itself back when they stay out.
template <class Original>
Whole withBodiesReadAgain(const QevReview& review, Original&& original) {
    const QevRecordStamp& noted = *review.bodiesLeftOut;
    // The stamp before and after the read: bytes of another version of the
    // record never fill in this one.
    const auto before = QevRecordStamp::of(review.path);
    if (!before || *before != noted) return {original(), Reading::changed};
    const auto read = QevSafeRead::regularFileOutcome(review.path, QevService::kRecordByteCap);
    if (!read.isData()) return {original(), Reading::unreadable};
    const auto after = QevRecordStamp::of(review.path);
    if (!after || *after != noted) return {original(), Reading::changed};
    // The clock stands in only for a missing time, which is not taken here.
    const SystemClock clock;
    auto again = QevService::parseReview(read.bytes, review.path, {}, clock);
    if (!again) return {original(), Reading::unreadable};
    auto out = std::make_shared<QevReview>(review);
    if (!takeBodies(*out, std::move(*again))) return {original(), Reading::changed};
    out->bodiesLeftOut.reset();
    return {std::move(out), Reading::readAgain};
}

}  // namespace

Whole whole(std::shared_ptr<const QevReview> review) {
    if (!review->bodiesLeftOut) return {std::move(review), Reading::kept};
    const QevReview& held = *review;
    return withBodiesReadAgain(held, [&review] { return std::move(review); });
}

Whole whole(const QevReview& review) {
    if (!review.bodiesLeftOut) return {std::shared_ptr<const QevReview>(std::shared_ptr<const QevReview>(), &review)};
    // Copied once: only when the texts are read again, or to say why not.
    return withBodiesReadAgain(review, [&review] { return std::make_shared<const QevReview>(review); });
}

const QevFindingItem* samePlace(const QevReview& review, const QevFindingItem* item, const QevReview& other) {
    if (&review == &other) return item;
    for (std::size_t m = 0; m < review.members.size(); ++m) {
        const auto& findings = review.members[m].findings;
        for (std::size_t f = 0; f < findings.size(); ++f) {
            if (&findings[f] != item) continue;
            if (m >= other.members.size() || f >= other.members[m].findings.size()) return nullptr;
            return &other.members[m].findings[f];
        }
    }
    return nullptr;
}

}  // namespace qevkit::QevFindingBodies
