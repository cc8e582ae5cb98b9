/*
 * Builds the environment warning banner. It paints a beacon-tinted background with a stronger
 * one-pixel line along the bottom, padded around a VantorAdaptiveActionBar. The bar is given two
 * builders: a wide row with a text button and a compact row with a gear-only tool button. Both
 * builders add the same warning symbol and a two-line message. When a handler is given, both also
 * add a button that calls onSettings.
 */
#include "qevkit-ui/kit/env_banner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"

namespace qevkitui {
namespace {

constexpr auto kWarningSymbol = "exclamationmark.triangle.fill";
constexpr auto kGearSymbol = "gearshape.fill";

// The message takes up to two lines and may shrink to minimumScale. It expands horizontally with
// height-for-width, so the row gives it the space left beside the symbol and the button, and it
// grows to two lines when that space is narrow.
KitText* messageText(const QString& message, double size, double minimumScale) {
    auto* text = new KitText(message);
    text->setObjectName("message");
    text->setFont(kitFont(size, qevkit::FontWeight::medium));
    text->setColor(qevkit::SystemColor::label);
    text->setMaxLines(2);
    text->setMinimumScale(minimumScale);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    text->setSizePolicy(policy);
    return text;
}

// Installs a horizontal layout with no margins on view and returns it.
QHBoxLayout* rowOf(QWidget* view, int spacing) {
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

}  // namespace

EnvBanner::EnvBanner(const QString& message, std::function<void()> onSettings, QWidget* parent) : QWidget(parent) {
    setObjectName("env-banner");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(0);
    // Looked up once. The wide form uses it as the button text; the compact form uses it as the
    // tooltip and the accessible name.
    const QString fix = localized("vl.app.fixInSettings");

    const auto wide = [&] {
        // Each call makes a new view. The button is fixed-size so that the message, with stretch
        // 1, takes all the remaining width.
        auto* view = new QWidget;
        QHBoxLayout* row = rowOf(view, 10);
        row->addWidget(new SymbolView(kWarningSymbol, qevkit::Theme::beacon, 16), 0, Qt::AlignVCenter);
        row->addWidget(messageText(message, 12, 1.0), 1, Qt::AlignVCenter);
        // With no handler there is no button, and the message fills the row after the symbol.
        if (onSettings) {
            auto* button = new QPushButton(fix);
            button->setObjectName("fixInSettings");
            button->setFont(kitFont(11, qevkit::FontWeight::semibold));
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            // Connected with the view as context, so the connection ends when the view is
            // destroyed; the slot holds a copy of onSettings.
            QObject::connect(button, &QPushButton::clicked, view, [onSettings] { onSettings(); });
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
        return view;
    };
    const auto compact = [&] {
        auto* view = new QWidget;
        QHBoxLayout* row = rowOf(view, 8);
        row->addWidget(new SymbolView(kWarningSymbol, qevkit::Theme::beacon, 16), 0, Qt::AlignVCenter);
        // The compact form uses smaller text that may shrink to 90%, where the wide form keeps 12
        // points at full scale.
        row->addWidget(messageText(message, 11.5, 0.9), 1, Qt::AlignVCenter);
        if (onSettings) {
            auto* button = new QToolButton;
            button->setObjectName("fixInSettings");
            button->setAutoRaise(false);
            button->setToolTip(fix);
            button->setAccessibleName(fix);
            // The gear symbol sits centred inside the tool button with 4-pixel margins, and the
            // button is pinned at 24 by 22.
            auto* gear = new SymbolView(kGearSymbol, qevkit::SystemColor::label, 14, button);
            auto* inside = new QHBoxLayout(button);
            inside->setContentsMargins(4, 4, 4, 4);
            inside->addWidget(gear, 0, Qt::AlignCenter);
            button->setFixedSize(24, 22);
            QObject::connect(button, &QToolButton::clicked, view, [onSettings] { onSettings(); });
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
        return view;
    };

    auto* padding = new QHBoxLayout(this);
    padding->setContentsMargins(16, 12, 16, 12);
    bar_ = new VantorAdaptiveActionBar(wide, compact);
    padding->addWidget(bar_);
}

void EnvBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background is filled at 14% of the beacon colour and the bottom pixel row at 35%, both
    // resolved for the appearance active when painting.
    painter.fillRect(rect(), tokenColor(qevkit::Theme::beacon, 0.14));
    painter.fillRect(QRect(0, height() - 1, width(), 1), tokenColor(qevkit::Theme::beacon, 0.35));
}

}  // namespace qevkitui
