#pragma once
#include <optional>

#include <QWidget>

#include "qevkit/foundation/design/color_token.h"

namespace vantorel {

// A flat panel of the team screens: a fill, an optional 1-point border
// inside its edge, rounded corners, and an optional rule along its bottom
// edge. Its children lie on it.
class TeamPanel : public QWidget {
    Q_OBJECT
public:
    struct Look {
        std::optional<qevkit::ColorToken> fill;
        std::optional<qevkit::ColorToken> border;
        double radius = 6;
        bool bottomRule = false;
        double fillOpacity = 1;
    };
    explicit TeamPanel(Look look, QWidget* parent = nullptr);
    void setLook(Look look);
    const Look& look() const { return look_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

}  // namespace vantorel
