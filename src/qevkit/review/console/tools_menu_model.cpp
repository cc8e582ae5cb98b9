#include "qevkit/review/console/tools_menu_model.h"

#include <algorithm>
#include <set>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/review/console/console_record.h"

namespace qevkit {

ToolsMenuModel ToolsMenuModel::make(const SeatBoard& board, const ConsoleFilters& filters, bool runInFlight,
                                    std::optional<std::vector<std::string>> lanes) {
    const L10n& l10n = L10n::shared();
    ToolsMenuModel model;
    model.runEnabled = !runInFlight;
    if (!filters.projectFilter.empty() && !filters.projectFilter.starts_with("name:")) {
        model.projectRunTitle = l10n.t("vl.qev.run", {{"arg1", shortProjectTitle(filters.projectFilter)}});
        model.projectRoot = filters.projectFilter;
    }
    const auto seat = filters.selectedSeat();
    model.ackTargets = qevkit::ackTargets(board, seat);
    if (seat) {
        model.ackTitle = l10n.t("vl.qev.ackAllReviewsShown");
        model.ackHelp =
            l10n.t("vl.qev.acknowledgesEveryReviewBehindS", {{"displayName", std::string(displayName(*seat))}});
    } else {
        model.ackTitle = l10n.t("vl.qev.ackAll");
        model.ackHelp = l10n.t("vl.qev.acknowledgesEveryReviewShown");
    }
    model.postureScore = board.postureScore();
    for (ConsolePane pane : kAllConsolePanes)
        if (pane != ConsolePane::queue) model.paneItems.push_back(pane);
    model.lanes = std::move(lanes);
    return model;
}

std::string watchAddedNote(const std::string& repoName, std::int64_t extra) {
    std::string more;
    if (extra >= 1)
        more = L10n::shared().t("vl.qev.firstRun.moreRepos",
                                {{"count", L10nFormat::number(extra, L10nFormat::currentLocale())}});
    return L10n::shared().t("vl.qev.watchingItStaysReviewNot", {{"repoName", repoName}, {"more", more}});
}

std::vector<FindingsRepoRow> FindingsRepoRow::discover(const std::vector<std::string>& gitRoots,
                                                       const std::vector<std::string>& watchRoots,
                                                       const std::string& home) {
    const LexicalPath::Form form{.home = home, .nothingLeft = LexicalPath::NothingLeft::empty};
    std::set<std::string> watched;
    for (const auto& root : watchRoots) watched.insert(LexicalPath::standardize(root, form));
    std::vector<FindingsRepoRow> rows;
    std::set<std::string> seen;
    auto add = [&](const std::string& raw) {
        const std::string path = LexicalPath::standardize(raw, form);
        if (path.empty() || !seen.insert(path).second) return;
        const auto slash = path.rfind('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.empty()) name = path;
        rows.push_back({path, name, path, watched.contains(path)});
    };
    for (const auto& root : gitRoots) add(root);
    for (const auto& root : watchRoots) add(root);
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const FindingsRepoRow& a, const FindingsRepoRow& b) {
        if (a.isWatched != b.isWatched) return !a.isWatched;
        const std::string la = lower(a.name), lb = lower(b.name);
        if (la != lb) return la < lb;
        return a.path < b.path;
    });
    return rows;
}

}  // namespace qevkit
