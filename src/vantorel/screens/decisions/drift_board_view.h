#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "qevkit/decisions/board/drift_board.h"

class QDialog;
class QVBoxLayout;

namespace vantorel {

class AppState;

// The drift board: every decision in its group, drifted first, each as a
// ledger card; the selected card opens its inspector below it. The board
// hosts the three sheets, holds only view state (folded groups, the receipt
// of a decision just recorded) and hands every change to the hub.
class DriftBoardView : public QWidget {
    Q_OBJECT
public:
    struct Platform {
        std::function<void(const std::string&)> copy;    // the clipboard
        std::function<void(const std::string&)> reveal;  // the file manager
    };
    DriftBoardView(AppState& state, Platform platform, QWidget* parent = nullptr);

    // The sheets, opened over the board (window-modal, not waited for).
    QDialog* openCloseSheet(const qevkit::DecisionRecord& decision, bool deferral);
    QDialog* openAttachSheet(const qevkit::DecisionRecord& decision);
    QDialog* openRecordSheet();
    // Reveals the file a "path:line" location names, when it exists.
    void revealLocation(const std::string& location, const std::string& repo) const;
    // Runs a card's context-menu entry (what the menu's actions call).
    void runMenuEntry(int entry, const qevkit::DriftRow& row);

private:
    void rebuild();
    QWidget* firstRunPanel();
    QWidget* list();
    QWidget* groupHead(qevkit::DriftGroup group, int count, bool collapsed);
    QWidget* receipt();
    QWidget* saveFailedNote();
    // Said after a re-scan that added nothing: when it read git history.
    QWidget* rescanNote();
    void showMenu(const qevkit::DriftRow& row, QPoint where);

    AppState& state_;
    Platform platform_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
    std::set<std::string> collapsed_{"closed"};
    std::optional<qevkit::DecisionRecord> recorded_;
    bool rebuildQueued_ = false;
};

}  // namespace vantorel
