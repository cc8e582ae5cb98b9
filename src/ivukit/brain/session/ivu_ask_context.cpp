/*
 * Builds the contexts a conversation can be opened on, each with the draft question offered in the
 * composer and a label naming the subject. All wording comes from the shared L10n at call time, so
 * it follows whichever language is active then.
 */
#include "ivukit/brain/session/ivu_ask_context.h"

#include "qevkit/foundation/core/grapheme_text.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

namespace {

// A finding's title as the composer offers it: at most 90 characters, the
// last of a cut one an ellipsis.
std::string askDraftTitle(const std::string& title) {
    // Length is counted in graphemes rather than bytes. A 100-grapheme title keeps its first 89
    // graphemes plus the ellipsis, 90 in all.
    constexpr std::size_t kLongest = 90;
    if (qevkit::GraphemeText::count(title) <= kLongest) return title;
    return qevkit::GraphemeText::first(title, kLongest - 1) + "\u2026";
}

}  // namespace

IvuAskContext IvuAskContext::fleet() {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    return {Fleet{}, l10n.t("qev.ivu.ask.draft.fleet"), l10n.t("qev.ivu.ask.label.fleet")};
}

IvuAskContext IvuAskContext::project(const std::string& name, const std::optional<std::string>& stateWord) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    // The presence of a state word picks the draft key, even when that word is empty.
    std::string draft = stateWord ? l10n.t("qev.ivu.ask.draft.projectState", {{"name", name}, {"state", *stateWord}})
                                  : l10n.t("qev.ivu.ask.draft.project", {{"name", name}});
    return {Project{name}, std::move(draft), l10n.t("qev.ivu.ask.label.project", {{"name", name}})};
}

IvuAskContext IvuAskContext::finding(const std::string& project, const std::string& severity,
                                     const std::string& title) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    return {Finding{project, severity, title},
            l10n.t("qev.ivu.ask.draft.finding",
                   {{"severity", severity}, {"project", project}, {"title", askDraftTitle(title)}}),
            l10n.t("qev.ivu.ask.label.finding", {{"severity", severity}, {"project", project}})};
}

}  // namespace ivukit
