#pragma once
#include <memory>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/lanes/bus/lane_bus.h"
#include "qevkit/lanes/bus/lane_bus_reader.h"
#include "qevkit/lanes/bus/lane_bus_writer.h"

namespace qevkit {

class L10n;

// The lane bus on disk: the reader and writer over one home and support
// folder, with failures worded for the user. The application makes one and
// shares it, so the parse cache and the read-mark lock are the process's.
class LaneMailbox final : public LaneBus {
public:
    LaneMailbox(LaneBusPlaces places, std::shared_ptr<const Clock> clock, const L10n* l10n = nullptr);

    std::vector<std::string> lanes() const override;
    std::expected<std::string, std::string> send(const std::string& lane, const std::string& subject,
                                                 const std::string& body) override;
    std::vector<LaneMessage> unread() const override;
    std::expected<void, std::string> markDone(const LaneMessage& message) override;

    const LaneBusReader& reader() const { return reader_; }
    const LaneBusWriter& writer() const { return writer_; }

private:
    std::shared_ptr<const Clock> clock_;
    const L10n* l10n_;
    LaneBusReader reader_;
    LaneBusWriter writer_;
};

// What the user reads of a failed send.
std::string describe(const LaneBusError& error, const L10n& l10n);

}  // namespace qevkit
