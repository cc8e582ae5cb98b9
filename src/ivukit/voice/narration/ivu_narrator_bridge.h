#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ivukit/facts/model/ivu_response_length_source.h"
#include "ivukit/personas/narration/ivu_narrator.h"
#include "ivukit/voice/coordinator/ivu_coordinator.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// The coordinator's narrator: a notification worded for the persona the
// settings choose, at the speak level they ask for. A summary names its
// first three reviews at the short length; a review that does not say it ran
// is told as partly reviewed.
class IvuNarratorBridge final : public IvuNotifyNarrating {
public:
    static constexpr std::size_t summaryReviews = 3;
    static constexpr std::string_view overflowKey = "kw.overflow.findings";

    IvuNarratorBridge(std::shared_ptr<const IvuResponseLengthSource> length,
                      std::function<IvuAccountNames()> names = IvuAccountNames::current,
                      const qevkit::L10n& l10n = qevkit::L10n::shared());

    std::optional<IvuLine> line(const IvuNotifyUtterance& utterance, const IvuSettings& settings) override;

    static IvuReviewNotice notice(const IvuDrop& drop);
    // The speak setting as a narrator level; none when silent.
    static std::optional<IvuSpeakLevel> level(IvuSettings::Speak speak);

private:
    std::shared_ptr<const IvuResponseLengthSource> length_;
    std::function<IvuAccountNames()> names_;
    const qevkit::L10n& l10n_;
};

}  // namespace ivukit
