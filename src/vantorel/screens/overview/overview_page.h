#pragma once
#include <QWidget>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "qevkit/overview/rows/overview_row.h"
#include "vantorel/screens/overview/overview_widgets.h"

namespace qevkit::QevService {
class CanonicalRootCache;
}

namespace vantorel {

class AppState;

// The overview list: the header with its reading line, what needs the user,
// the fleet tiles and every project, all derived again from the hub's state
// and the snapshot on each change while shown. Its two flags (every need
// shown, every project shown) start false with each page. The rows of many
// reviews are made on the worker pool from a copy of the state, the newest
// request's answer alone shown.
class OverviewPage : public OverviewScrollPage {
    Q_OBJECT
public:
    explicit OverviewPage(AppState& state, QWidget* parent = nullptr);
    ~OverviewPage() override;

    // The rows of the last build, worst first.
    const std::vector<qevkit::OverviewRow>& rows() const { return rows_; }
    void rebuild() override;
    // The thread that made the rows on show.
    std::thread::id rowsMadeOn() const { return rowsMadeOn_; }
    // At most this many reviews have their rows made in place.
    static constexpr std::size_t kReviewsBuiltInPlace = 400;

private:
    // The page again from `rows_`.
    void showRows();
    QWidget* header();
    QWidget* needsBlock();
    QWidget* fleetBlock();
    QWidget* projectsBlock();
    QWidget* folderNotice(const std::vector<std::string>& paths, const char* key, const char* name);
    void perform(const qevkit::OverviewPrimary& primary);

    AppState& state_;
    std::shared_ptr<qevkit::QevService::CanonicalRootCache> claimRoots_;
    std::vector<qevkit::OverviewRow> rows_;
    std::uint64_t rowsAsked_ = 0;
    std::thread::id rowsMadeOn_;
    bool needsExpanded_ = false;
    bool showAllProjects_ = false;
};

}  // namespace vantorel
