#pragma once
#include <QWidget>

#include "qevkit/review/seats/honest_state.h"

class QLabel;

namespace vantorel {

class OverviewStateGlyph;

// The small capsule naming the fleet's honest review state: the overview's
// glyph for that state and its word, on a light tint of the state's colour.
class IvuStateChip : public QWidget {
    Q_OBJECT
public:
    explicit IvuStateChip(qevkit::HonestState::Kind kind, QWidget* parent = nullptr);

    qevkit::HonestState::Kind kind() const { return kind_; }
    void setKind(qevkit::HonestState::Kind kind);
    QString word() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();

    qevkit::HonestState::Kind kind_;
    OverviewStateGlyph* glyph_ = nullptr;
    QLabel* word_ = nullptr;
};

}  // namespace vantorel
