#pragma once
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class AppState;

// The three chrome rows above the split view: the archive scope row
// (project picker, scope line, Scratchpad button, More menu, privacy
// line), the search row and the role filter row with its count. They read
// the hub's history state and start its operations.
class SplitViewControls : public QWidget {
    Q_OBJECT
public:
    SplitViewControls(AppState& state, std::function<void()> openScratchpad, QWidget* parent = nullptr);

    QLineEdit& searchField() { return *search_; }
    // What the search row's clear button does (also the empty state's).
    void clearSearch();

private:
    QWidget* scopeRow();
    QWidget* searchRow();
    QWidget* roleRow();
    QComboBox* projectPicker();
    void refreshArchive();
    void refreshListing();

    AppState& state_;
    std::function<void()> openScratchpad_;
    std::vector<QComboBox*> pickers_;
    std::vector<qevkitui::KitText*> scopeLines_;
    QLineEdit* search_ = nullptr;
    QToolButton* clear_ = nullptr;
    QHBoxLayout* chips_ = nullptr;
    qevkitui::KitText* count_ = nullptr;
};

}  // namespace vantorel
