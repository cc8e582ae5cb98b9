/*
 * Builds the vault's input model and its source key. fromWatchRoots turns watch roots into
 * projects, each holding pointers into one shared, immutable review vector, sorted newest first
 * and stamped by file state. VaultListing records how the project's findings store could be
 * listed. sourceKey feeds the day, language, projects, bylaws and receipts, in order, into one
 * SHA-256 digest.
 */
#include "qevkit/vault/model/vault_input.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/review/records/qev_review_cache.h"
#include "qevkit/vault/text/vault_text.h"

namespace qevkit {

// A readable store keeps only its record count. A refused link or an unreadable path becomes a
// localized reason naming the path, and any other outcome means no store.
VaultListing VaultListing::of(const QevFindingsListing& listing, const VaultWords& words) {
    const auto& value = listing.value();
    if (const auto* records = std::get_if<QevFindingsListing::Records>(&value))
        return read(static_cast<std::int64_t>(records->paths.size()));
    if (const auto* link = std::get_if<QevFindingsListing::RefusedSymlink>(&value))
        return unmeasured(words.t("qev.vault.listing.refusedSymlink", {{"path", link->path}}));
    if (const auto* unreadable = std::get_if<QevFindingsListing::Unreadable>(&value))
        return unmeasured(words.t("qev.vault.listing.unreadable", {{"path", unreadable->path}}));
    return noStore();
}

// The listing's part of the source key, for example "read:3", "unmeasured:<reason>" or "noStore".
std::string VaultListing::key() const {
    if (const auto* r = std::get_if<Read>(&value)) return "read:" + std::to_string(r->records);
    if (const auto* why = std::get_if<std::string>(&value)) return "unmeasured:" + *why;
    return "noStore";
}

namespace {

std::vector<const QevReview*> vaultProjectMembers(const std::vector<QevReview>& reviews) {
    std::vector<const QevReview*> members;
    members.reserve(reviews.size());
    for (const QevReview& review : reviews) members.push_back(&review);
    return members;
}

}  // namespace

VaultProject::VaultProject(std::string r, std::string n, VaultListing l, std::vector<QevReview> rv,
                           std::vector<VaultDecision> d, std::optional<std::vector<std::string>> stampsGiven)
    : root(std::move(r)),
      name(std::move(n)),
      listing(std::move(l)),
      held(std::make_shared<const std::vector<QevReview>>(std::move(rv))),
      decisions(std::move(d)),
      shipped(VaultRead<std::vector<VaultCommit>>::notRead()),
      ledgers(VaultRead<std::vector<VaultLedgerRow>>::notRead()) {
    // This must come after held is built, since reviews point into that shared vector. Copies of
    // the project share it, so their pointers stay valid.
    reviews = vaultProjectMembers(*held);
    sortAndStamp(std::move(stampsGiven));
}

VaultProject::VaultProject(std::string r, std::string n, VaultListing l, SharedReviews h,
                           std::vector<const QevReview*> rv, std::vector<VaultDecision> d,
                           std::optional<std::vector<std::string>> stampsGiven)
    : root(std::move(r)),
      name(std::move(n)),
      listing(std::move(l)),
      reviews(std::move(rv)),
      held(std::move(h)),
      decisions(std::move(d)),
      shipped(VaultRead<std::vector<VaultCommit>>::notRead()),
      ledgers(VaultRead<std::vector<VaultLedgerRow>>::notRead()) {
    sortAndStamp(std::move(stampsGiven));
}

// Sorts newest review first by createdAt; the stable sort keeps the given order among equal times.
// Given stamps are used as they are; otherwise they are computed from the sorted reviews.
void VaultProject::sortAndStamp(std::optional<std::vector<std::string>> stampsGiven) {
    std::stable_sort(reviews.begin(), reviews.end(),
                     [](const QevReview* a, const QevReview* b) { return a->createdAt > b->createdAt; });
    sourceStamps = stampsGiven ? std::move(*stampsGiven) : stamps(reviews);
}

std::string VaultProject::standardRoot(std::string_view path, std::string_view home) {
    return LexicalPath::standardize(path, LexicalPath::Form{.home = home});
}

// Standardizes each root against home and keeps the first of any that standardize alike, in
// watch-root order. A review belongs to a root when its path starts with "<root>/.qev/" ("/.qev/"
// for "/"); root "/work/app" takes "/work/app/.qev/x". The name is the first non-empty projectName
// among those reviews, else the root's last component. Decisions are looked up by the standardized
// root.
std::vector<VaultProject> VaultProject::fromWatchRoots(
    const std::vector<std::string>& watchRoots, const SharedReviews& reviews,
    const std::map<std::string, std::vector<VaultDecision>>& decisions, const VaultWords& words, std::string_view home,
    const Listing& listing) {
    std::vector<VaultProject> projects;
    std::set<std::string> taken;
    for (const std::string& given : watchRoots) {
        const std::string root = standardRoot(given, home);
        if (!taken.insert(root).second) continue;
        const std::string prefix = (root == "/" ? std::string() : root) + "/.qev/";
        std::vector<const QevReview*> mine;
        if (reviews)
            for (const QevReview& review : *reviews)
                if (review.path.starts_with(prefix)) mine.push_back(&review);
        std::string name;
        for (const QevReview* review : mine)
            if (!review->projectName.empty()) {
                name = review->projectName;
                break;
            }
        if (name.empty()) name = LexicalPath::lastComponent(root);
        // An injected listing function replaces the read of the real store.
        const QevFindingsListing listed = listing ? listing(root) : QevFindingsListing::read(root);
        const auto found = decisions.find(root);
        projects.emplace_back(root, std::move(name), VaultListing::of(listed, words), reviews, std::move(mine),
                              found == decisions.end() ? std::vector<VaultDecision>{} : found->second);
    }
    return projects;
}

// Copies the reviews into a new shared vector and delegates.
std::vector<VaultProject> VaultProject::fromWatchRoots(
    const std::vector<std::string>& watchRoots, const std::vector<QevReview>& reviews,
    const std::map<std::string, std::vector<VaultDecision>>& decisions, const VaultWords& words, std::string_view home,
    const Listing& listing) {
    return fromWatchRoots(watchRoots, std::make_shared<const std::vector<QevReview>>(reviews), decisions, words, home,
                          listing);
}

// Writes one "<path>|<stamp words>" per review, or "<path>|" plus unstatable when no stamp can be
// taken. Paths are sorted first, so the result does not depend on review order.
std::vector<std::string> VaultProject::stamps(const std::vector<const QevReview*>& reviews) {
    std::vector<std::string> paths;
    paths.reserve(reviews.size());
    for (const QevReview* review : reviews) paths.push_back(review->path);
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> out;
    out.reserve(paths.size());
    for (const std::string& path : paths) {
        const auto stamp = QevReviewCache::Stamp::of(path);
        out.push_back(path + "|" + (stamp ? stamp->words() : std::string(unstatable)));
    }
    return out;
}

// The language defaults to the service's active locale. l10n keeps a pointer to service, so the
// service must outlive the input.
VaultInput::VaultInput(TimePoint n, std::string zone, std::vector<VaultProject> p, VaultBylaws b,
                       std::optional<AppLocale> lang, const L10n& service)
    : now(n),
      timeZone(std::move(zone)),
      projects(std::move(p)),
      bylaws(std::move(b)),
      language(lang.value_or(service.activeLocale())),
      l10n(&service) {}

std::string VaultInput::day() const { return VaultText::day(now, timeZone); }

// Returns true when any project's listing is unmeasured or any source stamp carries the unstatable
// marker written by stamps.
bool VaultInput::hasUnstatableSource() const {
    const std::string suffix = "|" + std::string(VaultProject::unstatable);
    for (const VaultProject& project : projects) {
        if (project.listing.unmeasuredReason()) return true;
        for (const std::string& stamp : project.sourceStamps)
            if (stamp.ends_with(suffix)) return true;
    }
    return false;
}

namespace {

// Texts fed to the key, each followed by the unit separator.
struct VaultKeyFeed {
    std::string bytes;
    // The 0x1F after each text keeps boundaries apart: "ab","c" and "a","bc" feed different bytes.
    void text(std::string_view t) {
        bytes.append(t);
        bytes.push_back('\x1F');
    }
    void count(std::int64_t n) { text(std::to_string(n)); }
    // A missing time feeds "-". Otherwise it feeds the seconds since the epoch in shortest
    // round-trip form, adding ".0" when neither '.' nor 'e' appears: 12 seconds feeds "12.0" and
    // 12.5 feeds "12.5".
    void date(std::optional<TimePoint> when) {
        if (!when) return text("-");
        const double seconds = std::chrono::duration<double>(when->time_since_epoch()).count();
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
        std::string written(buffer, result.ptr);
        if (written.find_first_of(".e") == std::string::npos) written += ".0";
        text(written);
    }
};

}  // namespace

// Feeds a version tag, the day in the input's time zone, the language and the assistant name. Per
// project it then feeds identity, listing key, source stamps, shipped commits, ledger rows and
// decisions in given order, followed by the three bylaw scopes and the receipts. It returns the
// SHA-256 hex of the bytes. Reordering projects or decisions changes the key. A scope's body
// enters only through its hash, and the receipts' capture time is not fed.
std::string VaultInput::sourceKey() const {
    VaultKeyFeed feed;
    feed.text("vault-compiler/2");
    feed.text(day());
    feed.text(rawValue(language));
    feed.text(l10n->assistantName());
    for (const VaultProject& project : projects) {
        feed.text("project");
        feed.text(project.root);
        feed.text(project.name);
        feed.text(project.listing.key());
        for (const std::string& stamp : project.sourceStamps) feed.text(stamp);
        // Not read and read-but-empty feed different texts ("shipped:notRead" versus "shipped:0"),
        // so the key tells them apart.
        if (!project.shipped.wasRead()) {
            feed.text("shipped:notRead");
        } else {
            feed.text("shipped:" + std::to_string(project.shipped.value->size()));
            for (const VaultCommit& commit : *project.shipped.value) {
                feed.text(commit.sha);
                feed.text(commit.subject);
                feed.date(commit.at);
            }
        }
        if (!project.ledgers.wasRead()) {
            feed.text("ledgers:notRead");
        } else {
            feed.text("ledgers:" + std::to_string(project.ledgers.value->size()));
            for (const VaultLedgerRow& row : *project.ledgers.value) {
                feed.text(row.ledger);
                feed.text(VaultLedgerRow::raw(row.state));
                feed.text(row.text);
                feed.date(row.changedAt);
            }
        }
        for (const VaultDecision& decision : project.decisions) {
            feed.text(decision.id);
            feed.text(decision.title);
            feed.text(decision.statusWord);
            feed.date(decision.decidedAt);
            feed.text(decision.docRef.value_or(""));
            feed.text(decision.drifting ? "drifting" : "holding");
        }
    }
    for (const VaultBylawScope& scope : bylaws.scopes) {
        feed.text(rawValue(scope.rank));
        feed.text(scope.present ? "present" : "absent");
        feed.text(scope.version);
        feed.text(scope.title);
        feed.text(scope.hash);
        feed.date(scope.updatedAt);
    }
    if (const auto* measured = bylaws.receipts.ifMeasured()) {
        for (const VaultReceipt& row : measured->rows) {
            feed.text(row.tool);
            feed.text(row.path);
            feed.text(rawValue(row.state));
            feed.date(row.changedAt);
        }
    } else {
        feed.text("receipts-unmeasured");
        // Receipts that are not measured hold the reason string, the variant's only other
        // alternative.
        feed.text(*bylaws.receipts.unmeasuredReason());
    }
    return sha256Hex(feed.bytes);
}

}  // namespace qevkit
