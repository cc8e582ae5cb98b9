#pragma once
#include <QWidget>

#include "qevkit/directives/board/directive_board.h"

namespace vantorel {

// The five stages of a directive, issued to verified, as dots joined by
// lines: the wide form names every stage, the compact one (when the wide
// does not fit) names the row's own stage and that verification is not
// measured. One accessible element: "Delivered, Verified: not measured yet".
class StageTrack : public QWidget {
    Q_OBJECT
public:
    explicit StageTrack(qevkit::DirectiveBoard::Stage stage, QWidget* parent = nullptr);

    bool isCompact() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int wideWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::DirectiveBoard::Stage stage_;
};

}  // namespace vantorel
