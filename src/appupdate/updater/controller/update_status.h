/*
 * Holds the updater's state as one value: a kind plus only the fields that kind uses. CantCheck
 * carries the reason a check gave no trustworthy answer. Each kind has a static factory that sets
 * its own fields and leaves the rest at their defaults, so the defaulted equality compares two
 * statuses by what matters for their kind. Several factories use positional braces, which fill
 * members in declaration order; reordering the fields would change what those factories fill.
 */
#pragma once
#include <optional>
#include <string>
#include <variant>

#include "appupdate/updater/feed/update_channel.h"
#include "appupdate/updater/install/install_refusal.h"
#include "qevkit/foundation/core/clock.h"

namespace appupdate {

// Why a check ended without a trustworthy answer.
struct CantCheck {
    // The trailing notes name the extra field each kind fills: problem for noChannel, code for
    // httpStatus, signedAt for feedStale. The other kinds fill none.
    enum class Kind {
        noChannel,   // problem
        httpStatus,  // code
        feedStale,   // signed
        unreachable,
        unsignedFeed,
        badFeedSignature,
        feedRolledBack,
        unreadableFeed,
        notOurs,
        downloadFailed,
        noBuildDate,
        feedFromTheFuture,
        feedOlderThanBuild,
    };
    Kind kind;
    // Fields a kind does not use keep these defaults, and equality still compares them, so
    // factories must leave them untouched.
    UpdateChannel::Problem problem = UpdateChannel::Problem::noFeed;
    long code = 0;
    qevkit::TimePoint signedAt{};
    bool operator==(const CantCheck&) const = default;

    // Leaves every other field at its default, so of(Kind::noChannel) carries noFeed as its
    // problem.
    static CantCheck of(Kind k) { return {k}; }
    static CantCheck noChannel(UpdateChannel::Problem p) { return {Kind::noChannel, p}; }
    // Braces follow the order kind, problem, code, signedAt, so a placeholder problem must be
    // given to reach code.
    static CantCheck httpStatus(long c) { return {Kind::httpStatus, UpdateChannel::Problem::noFeed, c}; }
    static CantCheck feedStale(qevkit::TimePoint s) { return {Kind::feedStale, UpdateChannel::Problem::noFeed, 0, s}; }
};

// What the updater knows, one value. Never guessed: a check without a
// trustworthy answer is cantCheck with its reason.
struct UpdateStatus {
    // The declaration order here has no meaning outside this file; honestClass maps each kind by
    // name, not by value.
    enum class Kind { cantCheck, upToDate, downloading, ready, cantInstall, notChecked, checking };
    enum class HonestClass { neverOpened, partiallyReviewed, completeClean, completeFindings };

    // notChecked is the default, so notChecked() is simply a default-built status.
    Kind kind = Kind::notChecked;
    std::optional<CantCheck> reason;             // cantCheck
    std::optional<qevkit::TimePoint> lastTried;  // cantCheck
    qevkit::TimePoint checkedAt{};               // upToDate
    qevkit::TimePoint feedSigned{};              // upToDate
    std::string version;                         // downloading, ready, cantInstall
    std::string build;                           // ready
    std::int64_t bytes = 0;                      // ready
    std::optional<InstallRefusal> refusal;       // cantInstall
    bool operator==(const UpdateStatus&) const = default;

    static UpdateStatus notChecked() { return {}; }
    static UpdateStatus checking() { return {Kind::checking}; }
    // Positional braces fill kind, reason and lastTried in that order; lastTried may stay empty.
    static UpdateStatus cantCheck(CantCheck why, std::optional<qevkit::TimePoint> tried) {
        return {Kind::cantCheck, why, tried};
    }
    static UpdateStatus upToDate(qevkit::TimePoint checked, qevkit::TimePoint signedAt) {
        UpdateStatus s{Kind::upToDate};
        s.checkedAt = checked;
        s.feedSigned = signedAt;
        return s;
    }
    static UpdateStatus downloading(std::string version) {
        UpdateStatus s{Kind::downloading};
        s.version = std::move(version);
        return s;
    }
    static UpdateStatus ready(std::string version, std::string build, std::int64_t bytes) {
        UpdateStatus s{Kind::ready};
        s.version = std::move(version);
        s.build = std::move(build);
        s.bytes = bytes;
        return s;
    }
    static UpdateStatus cantInstall(std::string version, InstallRefusal refusal) {
        UpdateStatus s{Kind::cantInstall};
        s.version = std::move(version);
        s.refusal = std::move(refusal);
        return s;
    }

    HonestClass honestClass() const;
    static std::string_view rawValue(HonestClass c);
    static std::optional<HonestClass> honestClassOf(std::string_view raw);
};

}  // namespace appupdate
