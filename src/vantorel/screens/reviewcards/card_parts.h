#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_token.h"

// Drawing pieces shared by the review cards and the seats row (their plates
// and bars are the seat views': seats::Plate, seats::Bar).
namespace vantorel::cards {

using qevkitui::kitText;
using qevkitui::qtext;

// Runs `apply` now and again whenever the appearance changes, while
// `widget` lives: for styles that carry resolved colours.
void followAppearance(QWidget* widget, std::function<void()> apply);

// A 1-point horizontal line in a colour token.
class Rule : public QWidget {
public:
    Rule(qevkit::ColorToken color, double opacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::ColorToken color_;
    double opacity_;
};

}  // namespace vantorel::cards
