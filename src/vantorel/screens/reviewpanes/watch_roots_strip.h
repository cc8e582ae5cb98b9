#pragma once
#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "qevkit/review/panes/watch_root_chips.h"

namespace vantorel {

struct WatchRootsActions {
    std::function<void(const std::string& key)> setProjectFilter;  // "" clears it and the search
    std::function<void(const std::string& scope, const std::string& root)> runReview;
    std::function<void(const std::string& root)> revealFolder;
    std::function<void()> pickWatchRootFolder;
    std::function<void()> openSelfTrackSettings;
};

// One watch-root chip: title, status line and path on a rounded face whose
// border tells selected, alert or the application's own repository.
class WatchRootChipButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit WatchRootChipButton(qevkit::WatchRootChip chip, QWidget* parent = nullptr);
    const qevkit::WatchRootChip& chip() const { return chip_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::WatchRootChip chip_;
};

// Every watched project folder as a chip, with the header's show-all, add
// and self-track buttons. Choosing a chip filters the findings to it; its
// context menu filters, runs one of the three scopes on that root, or shows
// it in the file manager.
//
// Object names: "qev-watch-roots-strip", "qev-project-show-all",
// "qev-add-root-folder", "qev-open-settings-self-track",
// "qev-no-watch-roots", and each chip's accessibility id ("qev-root-…").
class WatchRootsStrip : public QWidget {
    Q_OBJECT
public:
    WatchRootsStrip(WatchRootsActions actions, QWidget* parent = nullptr);
    // `filterSet`: the project filter holds a key (the header offers "Show all").
    void setChips(const std::vector<qevkit::WatchRootChip>& chips, bool filterSet);
    // The context menu's actions of a chip, in order (for tests and the menu).
    QList<QAction*> menuActions(WatchRootChipButton* chip);

private:
    WatchRootsActions actions_;
    QWidget* body_ = nullptr;
};

}  // namespace vantorel
