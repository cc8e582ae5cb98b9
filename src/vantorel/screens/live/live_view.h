#pragma once
#include <QWidget>

#include "qevkit/live/board/live_board_model.h"

class QVBoxLayout;

namespace vantorel {

// The live board of the tray popup: a summary line, a note when some session
// stores could not be read, then the scanning note, one row per session or
// the empty-board note. It draws a LiveBoardModel and nothing else: no
// buttons, no clicks, no scans of its own.
//
// Object names: "live-summary" ("live-active", "live-models", "live-scope"),
// "live-unreadable-note", "live-scanning", "live-empty", "live-sessions" and
// one "live-row" per session.
class LiveView : public QWidget {
    Q_OBJECT
public:
    explicit LiveView(QWidget* parent = nullptr);

    void setModel(const qevkit::LiveBoardModel& model);
    const qevkit::LiveBoardModel& model() const { return model_; }

private:
    qevkit::LiveBoardModel model_;
    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
};

// One session of the board. Object names of its parts: "dot", "project",
// "surface", "branch", "age", "session-short", "dirty", "cwd".
class LiveRow : public QWidget {
    Q_OBJECT
public:
    explicit LiveRow(const qevkit::LiveBoardRow& row, QWidget* parent = nullptr);
    const qevkit::LiveBoardRow& row() const { return row_; }

private:
    qevkit::LiveBoardRow row_;
};

}  // namespace vantorel
