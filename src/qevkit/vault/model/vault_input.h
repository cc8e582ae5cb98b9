#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/records/qev_findings_listing.h"
#include "qevkit/review/records/qev_review.h"
#include "qevkit/vault/model/vault_bylaws.h"
#include "qevkit/vault/model/vault_work.h"
#include "qevkit/vault/text/vault_words.h"

namespace qevkit {

// What listing a project's review store gave.
struct VaultListing {
    struct Read {
        std::int64_t records = 0;
        bool operator==(const Read&) const = default;
    };
    struct NoStore {
        bool operator==(const NoStore&) const = default;
    };
    std::variant<Read, std::string, NoStore> value;  // the text: why it was not measured

    static VaultListing read(std::int64_t records) { return {Read{records}}; }
    static VaultListing unmeasured(std::string why) { return {std::move(why)}; }
    static VaultListing noStore() { return {NoStore{}}; }
    static VaultListing of(const QevFindingsListing& listing, const VaultWords& words);

    const std::string* unmeasuredReason() const { return std::get_if<std::string>(&value); }
    // "read:<n>", "unmeasured:<why>" or "noStore".
    std::string key() const;
    bool operator==(const VaultListing&) const = default;
};

// A decision as the vault shows it.
struct VaultDecision {
    std::string id;
    std::string title;
    std::string statusWord;  // "active", "superseded", "deferred", "dismissed"
    TimePoint decidedAt;
    std::optional<std::string> docRef;
    bool drifting = false;
    bool operator==(const VaultDecision&) const = default;
};

// One watched project with everything its notes say.
struct VaultProject {
    static constexpr std::string_view unstatable = "unstatable";
    // A list of reviews shared with the rest of the application, never copied.
    using SharedReviews = std::shared_ptr<const std::vector<QevReview>>;

    std::string root;  // standardised
    std::string name;
    VaultListing listing;
    // The project's reviews newest first: views into `held`, the list they
    // are part of, so a vault of every review copies none.
    std::vector<const QevReview*> reviews;
    SharedReviews held;
    std::vector<VaultDecision> decisions;
    std::vector<std::string> sourceStamps;  // "<path>|<lstat words>" per review file, by path
    VaultRead<std::vector<VaultCommit>> shipped;
    VaultRead<std::vector<VaultLedgerRow>> ledgers;

    // Sorts the reviews newest first (stable); the stamps are taken from
    // the review files now when none are given.
    VaultProject(std::string root, std::string name, VaultListing listing, std::vector<QevReview> reviews,
                 std::vector<VaultDecision> decisions, std::optional<std::vector<std::string>> sourceStamps = {});
    // The same over members of a shared list.
    VaultProject(std::string root, std::string name, VaultListing listing, SharedReviews held,
                 std::vector<const QevReview*> reviews, std::vector<VaultDecision> decisions,
                 std::optional<std::vector<std::string>> sourceStamps = {});

    using Listing = std::function<QevFindingsListing(const std::string& root)>;
    // One project per distinct standardised root ("~" expanded with `home`),
    // in watch-root order; a review belongs to the root its path lies in
    // ("<root>/.qev/...").
    static std::vector<VaultProject> fromWatchRoots(const std::vector<std::string>& watchRoots,
                                                    const SharedReviews& reviews,
                                                    const std::map<std::string, std::vector<VaultDecision>>& decisions,
                                                    const VaultWords& words, std::string_view home,
                                                    const Listing& listing = {});
    static std::vector<VaultProject> fromWatchRoots(const std::vector<std::string>& watchRoots,
                                                    const std::vector<QevReview>& reviews,
                                                    const std::map<std::string, std::vector<VaultDecision>>& decisions,
                                                    const VaultWords& words, std::string_view home,
                                                    const Listing& listing = {});
    static std::vector<std::string> stamps(const std::vector<const QevReview*>& reviews);
    // A watch root or repository path as the vault keys it.
    static std::string standardRoot(std::string_view path, std::string_view home);

private:
    void sortAndStamp(std::optional<std::vector<std::string>> stampsGiven);
};

// The snapshot one compile works from.
struct VaultInput {
    TimePoint now;
    std::string timeZone;  // IANA id; empty: the machine's zone
    std::vector<VaultProject> projects;
    VaultBylaws bylaws;
    AppLocale language = AppLocale::en;
    const L10n* l10n = nullptr;

    // Without a language, the service's active one.
    VaultInput(TimePoint now, std::string timeZone, std::vector<VaultProject> projects, VaultBylaws bylaws,
               std::optional<AppLocale> language, const L10n& l10n);

    std::string day() const;
    VaultWords words() const { return VaultWords(language, *l10n); }
    // Some review file could not be stat'ed or some review store was not
    // listed: the source key cannot vouch for the sources.
    bool hasUnstatableSource() const;
    // SHA-256 over every fact that reaches the notes.
    std::string sourceKey() const;
};

}  // namespace qevkit
