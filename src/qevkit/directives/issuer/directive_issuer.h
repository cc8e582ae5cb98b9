#pragma once
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/directives/record/autonomous_directive.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/name_table.h"

namespace qevkit {

// Why the issuer stopped: the case and the id, lane, path or error text it is about.
struct DirectiveRefusal {
    enum class Kind {
        notADirectiveId,
        notALaneName,
        outsideTheBusRoot,
        linkOrNotAFolder,
        linkOrNotARegularFile,
        writeFailed,
    };
    Kind kind = Kind::writeFailed;
    std::string text;

    bool operator==(const DirectiveRefusal&) const = default;
    // `linkOrNotAFolder("/home/u/.tessary/lane-bus/.autonomous")`
    std::string description() const;
};

inline constexpr EnumName<DirectiveRefusal::Kind> kDirectiveRefusalNames[] = {
    {DirectiveRefusal::Kind::notADirectiveId, "notADirectiveId"},
    {DirectiveRefusal::Kind::notALaneName, "notALaneName"},
    {DirectiveRefusal::Kind::outsideTheBusRoot, "outsideTheBusRoot"},
    {DirectiveRefusal::Kind::linkOrNotAFolder, "linkOrNotAFolder"},
    {DirectiveRefusal::Kind::linkOrNotARegularFile, "linkOrNotARegularFile"},
    {DirectiveRefusal::Kind::writeFailed, "writeFailed"},
};
constexpr std::span<const EnumName<DirectiveRefusal::Kind>> enumNames(DirectiveRefusal::Kind) {
    return kDirectiveRefusalNames;
}
static_assert(isNameTable(kDirectiveRefusalNames));

// Thrown inside the issuer and the director; never leaves them.
struct DirectiveIssuerError {
    DirectiveRefusal refusal;
};

// Writes directives where agents, the board and the notices find them, all
// under the lane-bus root (never into a project): the directive file, its
// state record (once), an open marker per addressed session and one copy
// in the directive's lane. Every folder it makes is 0700, every file a
// private atomic write (0600); a link where one of its folders or files
// should be is refused, not followed. Temporary files its killed writes
// left behind are swept from the folders it writes into.
class DirectiveIssuer {
public:
    struct Issued {
        std::vector<std::string> fresh;     // no directive file before this call
        std::vector<std::string> reissued;  // the file was there and rewritten
        bool operator==(const Issued&) const = default;
    };
    using Outcome = std::expected<Issued, DirectiveRefusal>;

    explicit DirectiveIssuer(std::string busRoot) : busRoot_(std::move(busRoot)) {}
    // <home>/.tessary/lane-bus
    static DirectiveIssuer live(const std::string& home);

    const std::string& busRoot() const { return busRoot_; }

    // Stops at the first refusal; what was written before it stays.
    Outcome issue(const std::vector<AutonomousDirective>& directives, TimePoint now) const;

    // These throw DirectiveIssuerError.
    // The folder exists as a real folder below the bus root (made 0700 with
    // any missing parents when absent).
    std::string realDirectory(const std::string& path) const;
    // Whether a regular file is there; anything else there is refused.
    bool refuseNonRegular(const std::string& path) const;
    // Replaces the file atomically with mode 0600, refusing links on the way
    // down from the bus root.
    void write(std::string_view text, const std::string& path) const;
    void laneCopy(const AutonomousDirective& directive, TimePoint now) const;

    static bool isDirectiveId(std::string_view id);
    static bool isLaneName(std::string_view lane);

    static constexpr std::size_t kStateCap = 1024 * 1024;

private:
    void issueOne(const AutonomousDirective& directive, TimePoint now, Issued& issued) const;
    bool acknowledged(const std::string& statePath) const;
    // Removes the stale temporary files of names `ownName` accepts.
    void sweep(const std::string& folder, bool (*ownName)(std::string_view)) const;

    std::string busRoot_;
};

}  // namespace qevkit
