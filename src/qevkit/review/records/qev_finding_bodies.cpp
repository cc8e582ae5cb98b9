#include "qevkit/review/records/qev_finding_bodies.h"

#include <sys/stat.h>

#include <cerrno>
#include <variant>

#include "qevkit/foundation/files/qev_safe_read.h"

namespace qevkit::QevFindingBodies {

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

// The record opened through the safe reader, its folder kept open in
// `scratch` for the next records of the same folder while there is room;
// `st`: the open file's status.
QevSafeRead::HandleOutcome openRecord(const std::string& path, Scratch& scratch, struct stat& st) {
    const std::size_t slash = path.rfind('/');
    const std::string_view leaf =
        slash == std::string::npos ? std::string_view() : std::string_view(path).substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") {
        auto record = QevSafeRead::regularFileHandle(path, false);
        if (const UniqueFd* fd = std::get_if<UniqueFd>(&record); fd && ::fstat(fd->get(), &st) != 0)
            return QevSafeRead::Outcome::unreadable(errno);
        return record;
    }
    const std::string_view folder = std::string_view(path).substr(0, slash);
    for (const Scratch::OpenFolder& open : scratch.folders)
        if (open.path == folder) return QevSafeRead::regularFileHandleInFolder(open.fd.get(), std::string(leaf), st);
    auto opened = QevSafeRead::folderHandle(slash == 0 ? std::string("/") : std::string(folder));
    if (auto* refusal = std::get_if<QevSafeRead::Outcome>(&opened)) return *refusal;
    UniqueFd fd = std::move(std::get<UniqueFd>(opened));
    auto record = QevSafeRead::regularFileHandleInFolder(fd.get(), std::string(leaf), st);
    // Once full, the folders kept stay: dropping the oldest would walk
    // again to every folder of a round over more projects than kept.
    if (scratch.folders.size() < Scratch::kKeptFolders)
        scratch.folders.push_back({std::string(folder), std::move(fd)});
    return record;
}

// The record's bytes into `scratch.bytes` when the file opened is the one
// whose stamp was noted and is so still once read: bytes of another version
// of the record never fill in this one. Any write since the stamp was noted,
// before or during the read, gives the file another stamp, so one look
// after the read is enough.
Reading recordBytes(const QevReview& review, Scratch& scratch) {
    struct stat opened {};
    auto handle = openRecord(review.path, scratch, opened);
    if (const auto* refusal = std::get_if<QevSafeRead::Outcome>(&handle)) {
        // Gone, or something else than a file in its place: not the record read.
        const auto kind = refusal->kind;
        return kind == QevSafeRead::Outcome::Kind::absent || kind == QevSafeRead::Outcome::Kind::notARegularFile
                   ? Reading::changed
                   : Reading::unreadable;
    }
    const int fd = std::get<UniqueFd>(handle).get();
    auto unchanged = [&] {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && QevRecordStamp::of(st) == *review.bodiesLeftOut;
    };
    // Already another version when opened: not read at all.
    if (QevRecordStamp::of(opened) != *review.bodiesLeftOut) return Reading::changed;
    const bool read = QevSafeRead::handleInto(fd, QevService::kRecordByteCap, scratch.bytes, opened).isData();
    if (!unchanged()) return Reading::changed;
    if (!read) return Reading::unreadable;
    return Reading::readAgain;
}

// The review with its long texts read again, or how the reading went;
// `original` gives the review itself back when they stay out.
template <class Original>
Whole withBodiesReadAgain(const QevReview& review, Original&& original) {
    Scratch scratch;
    const Reading reading = readAgain(review, scratch);
    if (reading != Reading::readAgain) return {original(), reading};
    auto& texts = scratch.texts;
    auto out = std::make_shared<QevReview>(review);
    std::size_t at = 0;
    for (auto& member : out->members)
        for (auto& item : member.findings) {
            QevService::QevFindingTexts& found = texts[at++];
            item.detail = std::move(found.detail);
            item.evidence = std::move(found.evidence);
            item.disproof = std::move(found.disproof);
            item.fix = std::move(found.fix);
        }
    out->bodiesLeftOut.reset();
    return {std::move(out), Reading::readAgain};
}

}  // namespace

Reading readAgain(const QevReview& review, Scratch& scratch) {
    scratch.texts.clear();
    if (!review.bodiesLeftOut) return Reading::kept;
    const Reading reading = recordBytes(review, scratch);
    if (reading != Reading::readAgain) return reading;
    switch (QevService::findingTexts(scratch.bytes, review.path, review, scratch.texts)) {
        case QevService::QevTextsRead::taken: return Reading::readAgain;
        case QevService::QevTextsRead::unparsed: return Reading::unreadable;
        case QevService::QevTextsRead::otherFindings: return Reading::changed;
    }
    return Reading::unreadable;
}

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
