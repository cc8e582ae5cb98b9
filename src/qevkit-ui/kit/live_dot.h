#pragma once
#include <QWidget>

namespace qevkitui {

// The 14-point status dot beside a live item: active (green, with a static
// halo unless motion is reduced), idle (faint grey) or not checked yet (a
// grey ring), read out as "Active", "Idle" or "Not checked yet".
class LiveDot : public QWidget {
    Q_OBJECT
public:
    enum class State { active, idle, notCheckedYet };

    LiveDot(bool active, bool reduceMotion, bool unknown, QWidget* parent = nullptr);

    State state() const;
    bool showsHalo() const;
    // Active and checked: assistive tools hear that it updates often.
    bool updatesFrequently() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool active_;
    bool reduceMotion_;
    bool unknown_;
};

}  // namespace qevkitui
