#pragma once
#include <optional>

#include <QWidget>

#include "qevkit/foundation/design/color_token.h"

namespace ivukitui {

// A rounded rectangle behind a widget's content: a fill token at an
// opacity, and an optional border drawn inside the edge. The colours are
// taken in the active appearance each time it paints.
class CrewPlate : public QWidget {
    Q_OBJECT
public:
    struct Look {
        std::optional<qevkit::ColorToken> fill;
        double fillOpacity = 1;
        double radius = 14;
        std::optional<qevkit::ColorToken> border;
        double borderWidth = 1;
    };
    explicit CrewPlate(Look look, QWidget* parent = nullptr);
    const Look& look() const { return look_; }
    void setLook(Look look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

}  // namespace ivukitui
