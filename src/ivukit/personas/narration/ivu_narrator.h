#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ivukit/personas/narration/ivu_plain_renderer.h"
#include "ivukit/wording/said/ivu_said.h"
#include "ivukit/wording/speakability/ivu_speakability.h"
#include "ivukit/wording/spoken/ivu_line.h"
#include "ivukit/wording/spoken/ivu_persona.h"
#include "qevkit/foundation/settings/ivu_response_length.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// How much of a notification is said.
enum class IvuSpeakLevel { silent, headlineOnly, fullFinding };

namespace IvuSpeakLevels {
std::string_view rawValue(IvuSpeakLevel level);
std::optional<IvuSpeakLevel> fromRawValue(std::string_view raw);
}  // namespace IvuSpeakLevels

// A finished review as the narrator sees it.
struct IvuReviewNotice {
    std::string project;
    std::optional<std::string> maxSeverity;
    bool reviewed = false;
    bool partial = false;
    std::optional<int> measuredCount;
    std::optional<std::string> headline;
    std::optional<IvuPlainFacts> plain;

    bool operator==(const IvuReviewNotice&) const = default;
    // A complete review is clean only with a measured "INFO" maximum.
    qevkit::HonestState::Kind honestKind() const;
    // The severity as written, "UNVERIFIED" when there is none.
    std::string spokenSeverity() const;
};

struct IvuLaneMessage {
    std::string lane;  // already speakable
    bool operator==(const IvuLaneMessage&) const = default;
};

using IvuNotificationEvent = std::variant<IvuReviewNotice, IvuLaneMessage>;

// One notification turned into the single honest line the assistant says:
// the persona's sentence when every gate passes, else the catalogue
// sentence, else the project and its state word.
class IvuNarrator {
public:
    using HeadlineGate = std::function<std::optional<std::string>(std::string_view)>;
    // The default gate refuses every headline.
    static HeadlineGate refusingGate();
    // `names`: the account's login and full name, which the plain part must
    // not carry.
    IvuNarrator(IvuPersona persona, HeadlineGate headlineGate = refusingGate(),
                IvuAccountNames names = IvuAccountNames::current());

    std::optional<IvuLine> line(const IvuNotificationEvent& event, IvuSpeakLevel level,
                                qevkit::IvuResponseLength length) const;
    IvuLine reviewLine(const IvuReviewNotice& notice, IvuSpeakLevel level, qevkit::IvuResponseLength length) const;
    std::optional<IvuSaid> plainPart(const IvuPlainFacts& facts, qevkit::IvuResponseLength length, bool partial) const;

private:
    IvuPersona persona_;
    HeadlineGate headlineGate_;
    IvuAccountNames names_;
};

}  // namespace ivukit
