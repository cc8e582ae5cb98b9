/*
 * Maps observations to a fixed action and a localized line. `observations` turns each open radar
 * row into an agent observation: it guesses looping or stuck from the row's title and marks the
 * directive as already raised. `respond` picks the action and the message key with its arguments.
 * A response keeps its key and arguments, and `line` words them only when asked.
 */
#include "ivukit/daybrief/brief/ivu_oracle_handshake.h"

#include <algorithm>
#include <cctype>

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

namespace {

// The title prefix is matched first. Failing that, the title is lowercased and searched for any of
// three phrases, so "Loop detected" counts as looping.
bool oracleReadsAsLooping(const std::string& title) {
    if (title.starts_with("radar.title.looping")) return true;
    std::string lower = title;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.contains("loop") || lower.contains("same call") || lower.contains("same edit");
}

IvuOracleResponse oracleAnswer(const OracleObservation& o, IvuOracleAction action, std::string key,
                               std::map<std::string, std::string> args) {
    return {o, action, std::move(key), std::move(args)};
}

}  // namespace

std::optional<IvuOracleAction::Why> IvuOracleAction::whyNamed(std::string_view raw) {
    if (raw == "belowLine") return Why::belowLine;
    if (raw == "unmeasured") return Why::unmeasured;
    return std::nullopt;
}

// Every value other than belowLine gives "unmeasured"; whyNamed reads these two names back.
std::string_view IvuOracleAction::nameOf(Why why) { return why == Why::belowLine ? "belowLine" : "unmeasured"; }

std::string IvuOracleResponse::line(const qevkit::L10n& l10n) const { return l10n.t(lineKey, lineArgs); }

std::vector<OracleObservation> IvuOracleHandshake::observations(const std::vector<qevkit::DirectiveBoard::Row>& rows) {
    std::vector<OracleObservation> out;
    for (const auto& row : rows) {
        if (!row.isOpen() || row.kind != "radar") continue;
        OracleObservation o;
        // The subject is the lane, or the repo root when the row has no lane.
        o.subject = OracleObservation::Agent{row.lane.empty() ? row.repoRoot : row.lane};
        o.read.kind = oracleReadsAsLooping(row.title) ? OracleObservation::Read::Kind::looping
                                                      : OracleObservation::Read::Kind::stuck;
        o.evidence = {row.id};
        // Always true here, so board rows that read as looping get tellOwner and never
        // sendCloseOut.
        o.directiveAlreadyRaised = true;
        out.push_back(std::move(o));
    }
    return out;
}

IvuOracleResponse IvuOracleHandshake::respond(const OracleObservation& o) {
    using A = IvuOracleAction;
    using R = OracleObservation::Read::Kind;
    // A person subject is always answered with tellOwner, whatever the read.
    if (const auto* person = std::get_if<OracleObservation::Person>(&o.subject))
        return oracleAnswer(o, {A::Kind::tellOwner}, "qev.ivu.oracle.person", {{"name", person->name}});
    const std::string lane = std::get<OracleObservation::Agent>(o.subject).lane;
    switch (o.read.kind) {
        case R::looping:
            if (o.directiveAlreadyRaised)
                return oracleAnswer(o, {A::Kind::tellOwner}, "qev.ivu.oracle.looping", {{"lane", lane}});
            return oracleAnswer(o, {A::Kind::sendCloseOut}, "qev.ivu.oracle.closeOut", {{"lane", lane}});
        case R::stuck: return oracleAnswer(o, {A::Kind::tellOwner}, "qev.ivu.oracle.stuck", {{"lane", lane}});
        // Strain, and doneWithoutEvidence with no count, fall through to nothing with the
        // unmeasured reason.
        case R::strain: break;
        case R::doneWithoutEvidence:
            if (!o.read.times) break;
            // With the line at 3, two reports give nothing with belowLine, while three or more
            // raise a directive that carries the count.
            if (*o.read.times < doneWithoutEvidenceLine)
                return oracleAnswer(o, {A::Kind::nothing, A::Why::belowLine}, "qev.ivu.oracle.belowLine",
                                    {{"lane", lane}});
            return oracleAnswer(o, {A::Kind::raiseDirective}, "qev.ivu.oracle.noEvidence",
                                {{"lane", lane}, {"count", std::to_string(*o.read.times)}});
    }
    return oracleAnswer(o, {A::Kind::nothing, A::Why::unmeasured}, "qev.ivu.oracle.unmeasured", {{"lane", lane}});
}

}  // namespace ivukit
