/*
 * Formats answer turns and a short record of project states shown when a model answer had
 * sentences dropped. The record picks projects named in the question, else the context's subject
 * project, else the first three. Each chosen project gets one line of state, highest severity and
 * findings.
 */
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/wording/words/ivu_word_tests.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

namespace {

using RecordProject = IvuFactSheet::Project;

// Three tiers, and each applies only if the one before found nothing: projects named in the
// question, then the subject of the context, then the first three projects.
std::vector<const RecordProject*> recordChosen(const IvuFactSheet& facts, std::string_view question,
                                               const std::optional<IvuAskContext>& context) {
    std::vector<const RecordProject*> chosen;
    for (const RecordProject& p : facts.projects)
        if (!p.name.empty() && IvuHonestyGate::containsWord(question, p.name, false)) chosen.push_back(&p);
    if (chosen.empty() && context) {
        std::optional<std::string> name;
        if (const auto* project = std::get_if<IvuAskContext::Project>(&context->subject)) name = project->name;
        if (const auto* finding = std::get_if<IvuAskContext::Finding>(&context->subject)) name = finding->project;
        if (name)
            for (const RecordProject& p : facts.projects)
                if (p.name == *name) chosen.push_back(&p);
    }
    if (chosen.empty())
        for (const RecordProject& p : facts.projects)
            if (chosen.size() < 3) chosen.push_back(&p);
    return chosen;
}

}  // namespace

std::string IvuTurn::text() const {
    std::string joined;
    // Lines are joined with single spaces, with no separator before the first.
    for (const std::string& line : lines) {
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    return joined;
}

std::optional<std::string> IvuTurn::notice() const {
    // A notice appears only for a positive dropped count.
    if (droppedCount <= 0) return std::nullopt;
    return IvuAskSession::droppedNotice();
}

std::string IvuAskSession::droppedNotice() { return qevkit::L10n::shared().t("qev.ivu.ask.droppedNotice"); }

int IvuAskSession::droppedCount(std::string_view raw, const IvuFactSheet& facts, const IvuPersona& persona,
                                AppLocale language) {
    return IvuLocalBrain::droppedSentences(raw, language, facts, persona, IvuLocaleLexicon::byLocale());
}

std::vector<std::string> IvuAskSession::record(const IvuFactSheet& facts, std::string_view question,
                                               const std::optional<IvuAskContext>& context) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    // An empty fact sheet gives one line saying no project was read.
    if (facts.projects.empty()) return {l10n.t("qev.ivu.ask.record.noProjectRead")};
    const std::string clean = qevkit::word(HonestKind::completeClean);
    const std::string findings = qevkit::word(HonestKind::completeWithFindings);
    const std::string partial = qevkit::word(HonestKind::partiallyReviewed);
    std::vector<std::string> lines;
    for (const RecordProject* p : recordChosen(facts, question, context)) {
        // A missing state word is written as "not measured".
        std::string line = p->name + ": " + p->stateWord.value_or("not measured");
        if (p->maxSeverity)
            line += " \u00B7 " + l10n.t("qev.ivu.ask.record.highestSeverity", {{"severity", *p->maxSeverity}});
        // The findings count is shown for complete states only when it is known. Partly reviewed
        // projects get an unread-part note instead.
        if ((p->stateWord == clean || p->stateWord == findings) && p->findingCount)
            line += " \u00B7 " + l10n.plural("qev.ivu.ask.record.findingsInNewest", *p->findingCount);
        else if (p->stateWord == partial)
            line += " \u00B7 " + l10n.t("qev.ivu.ask.record.unreadPart");
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace ivukit
