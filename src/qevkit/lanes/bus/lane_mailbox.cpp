/*
 * Puts a LaneBusReader and a LaneBusWriter behind the LaneBus interface and passes each call
 * through. Failures become text: unknown and linked lanes through localisation keys, write and
 * move failures as their plain reason.
 */
#include "qevkit/lanes/bus/lane_mailbox.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace qevkit {

namespace {

// Joined with ", ", so ["a", "b"] gives "a, b" and an empty list gives empty text.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

}  // namespace

std::string describe(const LaneBusError& error, const L10n& l10n) {
    switch (error.kind) {
        case LaneBusError::Kind::unknownLane:
            return l10n.t("vl.laneBus.unknownLane", {{"lane", error.lane}, {"lanes", joined(error.validLanes)}});
        case LaneBusError::Kind::laneIsLink: return l10n.t("vl.laneBus.laneIsLink", {{"lane", error.lane}});
        case LaneBusError::Kind::writeFailed: break;
    }
    // writeFailed already carries its reason in words, so it is returned as is.
    return error.reason;
}

// Members start in declaration order, so clock_ is set before reader_ takes it, and writer_ keeps
// a reference to the reader_ built just before it.
LaneMailbox::LaneMailbox(LaneBusPlaces places, std::shared_ptr<const Clock> clock, const L10n* l10n)
    : clock_(std::move(clock)), l10n_(l10n), reader_(std::move(places), clock_), writer_(reader_) {}

std::vector<std::string> LaneMailbox::lanes() const { return reader_.lanes(); }

std::expected<std::string, std::string> LaneMailbox::send(const std::string& lane, const std::string& subject,
                                                          const std::string& body) {
    auto written = writer_.send(lane, subject, body, clock_->now());
    // Without a service given at construction, the shared one words the error.
    if (!written) return std::unexpected(describe(written.error(), l10n_ ? *l10n_ : L10n::shared()));
    return *written;
}

std::vector<LaneMessage> LaneMailbox::unread() const { return reader_.unreadMessages(); }

std::expected<void, std::string> LaneMailbox::markDone(const LaneMessage& message) {
    auto done = reader_.markDone(message);
    if (!done) return std::unexpected(PrivateWriteReason::of(done.error()));
    return {};
}

}  // namespace qevkit
