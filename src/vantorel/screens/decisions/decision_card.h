#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "qevkit/decisions/board/drift_board.h"

namespace vantorel {

// One decision on the board: stripe, date, what it says and where it came
// from, its checks and what the last run found, and the one action its
// state calls for. It changes nothing: each action hands the decision to
// the host. A click selects it; the context menu is the host's.
class DecisionLedgerCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const qevkit::DecisionRecord&)> attach;
        std::function<void(const qevkit::DecisionRecord&)> supersede;
        std::function<void(const qevkit::DecisionRecord&)> deferral;
        std::function<void(const qevkit::DecisionRecord&)> reopen;
    };
    DecisionLedgerCard(const qevkit::DriftRow& row, bool selected, Actions actions, QWidget* parent = nullptr);

signals:
    void clicked();
    void contextMenuAsked(QPoint globalPosition);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// What the selected decision's verdict means, its checks, what the last run
// found (each location shown in the file manager when pressed) and its
// history, newest first.
class DriftInspector : public QWidget {
    Q_OBJECT
public:
    DriftInspector(const qevkit::DriftRow& row, std::function<void(const std::string& location)> reveal,
                   qevkit::TimePoint now, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantorel
