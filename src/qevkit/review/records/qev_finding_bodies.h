#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/foundation/files/unique_fd.h"
#include "qevkit/review/records/qev_record_reader.h"
#include "qevkit/review/records/qev_record_stamp.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit::QevFindingBodies {

// The findings' long texts (detail, evidence, disproof, fix) are shown only
// once a card opens, copied or exported: a cached review may leave them out
// and read them again from its record when asked, as long as the record is
// the one it was read from.

// How the answer's bodies were come by.
enum class Reading {
    kept,        // never left out
    readAgain,   // read again from the unchanged record
    changed,     // the record changed or went since it was read: still left out
    unreadable,  // the record could not be read or parsed again: still left out
};

struct Whole {
    std::shared_ptr<const QevReview> review;  // never null
    Reading reading = Reading::kept;
    bool complete() const { return reading == Reading::kept || reading == Reading::readAgain; }
};

// Drops the findings' long texts and notes the record's stamp as read.
void leaveOut(QevReview& review, const QevRecordStamp& stamp);

// The review with its findings' long texts: itself when they were kept, a
// copy filled from the record through the safe read when its stamp is still
// the one noted, else itself as it is, saying why. Safe on any thread.
Whole whole(std::shared_ptr<const QevReview> review);
// The same borrowing `review`, which must outlive the answer when kept.
Whole whole(const QevReview& review);

// What reading many records' long texts again keeps from one to the next:
// their texts, the last record's bytes and the folders they lie in, open.
struct Scratch {
    // One per finding of the review last read again, seat by seat in its order.
    std::vector<QevService::QevFindingTexts> texts;
    std::string bytes;
    // Reviews in time order take their projects in turn: each folder is
    // walked to once, the first kKeptFolders of them kept open.
    struct OpenFolder {
        std::string path;
        UniqueFd fd;
    };
    static constexpr std::size_t kKeptFolders = 48;
    std::vector<OpenFolder> folders;
};

// The long texts alone, for a reader that needs no whole review (an export
// of many): read as whole() reads them, without copying the review, into
// `scratch.texts` when the answer is readAgain (else they are empty).
Reading readAgain(const QevReview& review, Scratch& scratch);

// The finding of `other` at the place `item` has in `review` (same member,
// same position); nothing when `item` is not one of `review`'s or `other`
// has no finding there.
const QevFindingItem* samePlace(const QevReview& review, const QevFindingItem* item, const QevReview& other);

}  // namespace qevkit::QevFindingBodies
