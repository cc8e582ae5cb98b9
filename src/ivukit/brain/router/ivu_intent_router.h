#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ivukit/facts/model/ivu_response_length_source.h"
#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "ivukit/wording/said/ivu_said.h"
#include "ivukit/wording/spoken/ivu_persona.h"
#include "qevkit/crew/model/crew_text.h"
#include "qevkit/foundation/l10n/english_floor.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// Answers a fixed set of questions about the review state from the fact
// sheet and catalogue lines, without a model: who the assistant is, what
// needs the user, what is new, a project's status, the latest or loudest
// finding, a state word's meaning, and requests to open a screen. Every
// line it builds passes the sentence checks before it is said. An
// immutable value: each question reads the phrase lists afresh, so a new
// language or assistant name applies to the next question.
class IvuIntentRouter {
public:
    struct Destination {
        std::string id;
        std::string title;
        std::vector<std::string> names;  // lower case
        bool operator==(const Destination&) const = default;
    };

    enum class SelfQuestion { identity, gender };
    static std::optional<SelfQuestion> selfQuestionNamed(std::string_view raw);
    static std::string_view rawValue(SelfQuestion question);

    struct Status {
        std::string project;
        bool operator==(const Status&) const = default;
    };
    struct ReadLatestFinding {
        std::optional<std::string> project;
        bool operator==(const ReadLatestFinding&) const = default;
    };
    struct TopFinding {
        std::optional<std::string> project;
        bool operator==(const TopFinding&) const = default;
    };
    struct Explain {
        std::string word;
        bool operator==(const Explain&) const = default;
    };
    struct Open {
        std::string destination;
        bool operator==(const Open&) const = default;
    };
    struct Owner {
        std::optional<std::string> project;
        bool operator==(const Owner&) const = default;
    };
    struct Seat {
        std::string id;
        bool operator==(const Seat&) const = default;
    };
    struct AboutIvu {
        SelfQuestion question;
        bool operator==(const AboutIvu&) const = default;
    };
    struct WhatsNew {
        bool operator==(const WhatsNew&) const = default;
    };
    struct WhichProjectsNeedMe {
        bool operator==(const WhichProjectsNeedMe&) const = default;
    };
    struct ListNeverOpened {
        bool operator==(const ListNeverOpened&) const = default;
    };
    using Intent = std::variant<Status, ReadLatestFinding, TopFinding, Explain, Open, Owner, Seat, AboutIvu, WhatsNew,
                                WhichProjectsNeedMe, ListNeverOpened>;

    struct Answer {
        Intent intent;
        std::vector<std::string> lines;
        std::optional<std::string> destination;
        bool operator==(const Answer&) const = default;
    };

    struct Lines {
        std::optional<IvuSaid> lead;
        std::vector<IvuSaid> body;
    };
    struct Headline {
        IvuSaid line;
        int count = 0;
    };

    using Now = std::function<std::chrono::system_clock::time_point()>;

    IvuIntentRouter(std::vector<Destination> destinations, Now now, const qevkit::L10n& l10n,
                    const qevkit::EnglishFloor::Table& floor);
    // The five destinations the console offers, titles from `l10n`.
    static std::vector<Destination> standardDestinations(const qevkit::L10n& l10n);

    std::optional<Intent> classify(std::string_view question, const IvuFactSheet& facts) const;
    std::optional<Answer> route(std::string_view question, const IvuFactSheet& facts, IvuResponseLength length) const;
    // The rows that stand in for a model answer the honesty check refused.
    std::vector<std::string> honestRows(const std::vector<std::string>& names, const IvuFactSheet& facts,
                                        IvuResponseLength length) const;

    static std::string normalized(std::string_view question);
    std::vector<std::string> phrases(std::string_view key) const;
    std::optional<std::string> stateWord(std::string_view question) const;
    static bool containsWord(std::string_view text, std::string_view word);
    std::optional<SelfQuestion> selfQuestion(std::string_view question) const;
    bool asksToExplain(std::string_view question) const;

    // Line operations.
    IvuSaid explanation(std::string_view word) const;
    IvuSaid state(const IvuFactSheet::Project& project, const std::string& word) const;
    IvuSaid rowLine(const IvuFactSheet::Project& project) const;
    static IvuSaid bare(const IvuSaid& line);
    static bool plainWordsSafe(std::string_view text, const IvuFactSheet& facts);
    Lines lines(const Intent& intent, const IvuFactSheet& facts, bool isShort) const;
    std::optional<Headline> neverOpenedHeadline(const IvuFactSheet& facts, bool isShort) const;
    static std::vector<IvuFactSheet::Project> ordered(std::vector<IvuFactSheet::Project> projects);
    static std::optional<IvuFactSheet::Project> topFindingProject(const std::optional<std::string>& name,
                                                                  const IvuFactSheet& facts);
    std::vector<IvuSaid> cap(std::vector<IvuSaid> lines, IvuResponseLength length) const;
    static IvuSaid sentences(const IvuSaid& first, const IvuSaid& second);

    // Crew answers: one seat, and who owns a project's most serious finding.
    // An owner is never guessed: only the crew facts' owners are read.
    std::vector<std::string> seatLines(const std::string& id, const IvuFactSheet& facts, IvuResponseLength length,
                                       const IvuPersona& persona) const;
    IvuSaid ownerLine(const IvuFactSheet::Project& project, const IvuFactSheet::TopFinding& top,
                      const IvuCrewFacts& crew) const;
    IvuSaid crewText(const qevkit::crew::CrewText& text) const;
    std::vector<std::string> ownerLines(const std::optional<std::string>& project, const IvuFactSheet& facts,
                                        IvuResponseLength length, const IvuPersona& persona) const;
    // The most serious finding of a project, or of the fleet, with where it is.
    std::vector<std::string> topFindingLines(const std::optional<std::string>& project, const IvuFactSheet& facts,
                                             IvuResponseLength length, const IvuPersona& persona) const;
    // The line as built, else its plain form, when it passes the sentence
    // checks; none when neither may be said.
    static std::optional<IvuSaid> lineGate(const IvuSaid& said, const IvuFactSheet& facts, const IvuPersona& persona);

    // The reply when nothing may be said.
    static std::string_view fallbackLine();

private:
    std::optional<std::string> openTarget(std::string_view question) const;
    std::optional<std::string> named(std::string_view question, const IvuFactSheet& facts) const;
    std::optional<std::string> seatNamed(std::string_view question, const IvuFactSheet& facts) const;
    IvuSaid line(std::string_view key, const qevkit::L10nArgs& args = {},
                 const std::map<std::string, IvuSaid>& slots = {}) const;
    std::vector<std::string> gated(const std::vector<IvuSaid>& body, const IvuFactSheet& facts,
                                   const std::optional<Headline>& headline, IvuResponseLength length) const;

    std::vector<Destination> destinations_;
    Now now_;
    const qevkit::L10n& l10n_;
    const qevkit::EnglishFloor::Table& floor_;
};

}  // namespace ivukit
