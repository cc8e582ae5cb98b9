#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/color_token.h"

// Drawing pieces shared by the review cards and the seats row.
namespace vantorel::cards {

using qevkitui::kitText;
using qevkitui::qtext;

// A rounded panel: a fill and an optional 1-point border.
class Plate : public QWidget {
public:
    struct Look {
        qevkit::ColorToken fill;
        double fillOpacity = 1;
        std::optional<qevkit::ColorToken> border;
        double borderOpacity = 1;
        double radius = 8;
        bool capsule = false;
        double borderWidth = 1;
    };
    explicit Plate(Look look, QWidget* parent = nullptr);
    void setLook(Look look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

// Runs `apply` now and again whenever the appearance changes, while
// `widget` lives: for styles that carry resolved colours.
void followAppearance(QWidget* widget, std::function<void()> apply);

// A bar of one colour token: the severity border, a seat's stripe.
class Bar : public QWidget {
public:
    Bar(qevkit::ColorToken color, int width, QWidget* parent = nullptr);
    qevkit::ColorToken color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::ColorToken color_;
};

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
