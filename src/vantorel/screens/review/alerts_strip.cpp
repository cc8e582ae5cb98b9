/*
 * Builds a strip of alert rows once, from the given list; an empty list leaves an empty widget.
 * Only the first kCollapsedRows alerts appear unless showAll is set, and a show-all toggle is
 * added once the list is longer than that limit. The open, dismiss and toggle buttons call back
 * through the Actions callbacks, each checked for emptiness first. Nothing here updates the rows
 * after construction.
 */
#include "vantorel/screens/review/alerts_strip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/console/console_summaries.h"
#include "vantorel/screens/review/console_widgets.h"

namespace vantorel {

using qevkit::Theme;

AlertsStrip::AlertsStrip(const std::vector<qevkit::AlertItem>& alerts, bool showAll, Actions actions, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // With no alerts, the widget keeps only its zero-margin layout and shows nothing.
    if (alerts.empty()) return;
    auto* strip = new console::Panel({.fill = Theme::vantorPanelElevated,
                                      .fillOpacity = 0.6,
                                      .bottomLine = Theme::vantorBorder,
                                      .bottomLineOpacity = 0.5});
    strip->setObjectName("findings-alerts-strip");
    outer->addWidget(strip);
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    // With a limit of 3, five alerts give 3 rows collapsed and 5 expanded, while two alerts give 2
    // rows either way.
    const std::size_t shown =
        showAll || alerts.size() <= qevkit::kCollapsedRows ? alerts.size() : qevkit::kCollapsedRows;
    for (std::size_t i = 0; i < shown; ++i) {
        const qevkit::AlertItem& alert = alerts[i];
        auto* row = new QWidget;
        row->setObjectName("alert-row");
        // The alert's id is stored as a property so a row can be matched back to its alert.
        row->setProperty("alertId", console::qtext(alert.id));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 4, 12, 4);
        line->setSpacing(8);
        // Critical alerts get the beacon colour; every other severity gets signal.
        auto* dot =
            new console::Dot(alert.severity == qevkit::AlertSeverity::critical ? Theme::beacon : Theme::signal, 6);
        dot->setObjectName("alert-dot");
        line->addWidget(dot, 0, Qt::AlignVCenter);
        auto* words = new QVBoxLayout;
        words->setSpacing(1);
        words->addWidget(console::kitText(alert.title, qevkitui::kitFont(11, qevkit::FontWeight::semibold),
                                          Theme::vantorInk, "alert-title"));
        if (!alert.detail.empty())
            words->addWidget(
                console::kitText(alert.detail, qevkitui::kitFont(10), Theme::vantorMuted, "alert-detail", 2));
        line->addLayout(words, 1);
        // The open button exists only for alerts with a deep link. The lambda copies the callback
        // and the whole alert, so it does not depend on the vector outliving the button.
        if (alert.deepLink) {
            auto* open = new qevkitui::VantorIconButton(console::qtext(qevkit::L10n::shared().t("vl.qev.open")),
                                                        qevkit::VantorIcon::open, qevkit::IconHue::indigo, false,
                                                        [open = actions.open, alert] {
                                                            if (open) open(alert);
                                                        });
            open->setObjectName(console::qtext("alert-open-" + alert.id));
            line->addWidget(open);
        }
        // The dismiss callback receives only the alert's id. The title is used only in the
        // localized button label.
        auto* dismiss = new qevkitui::VantorIconButton(
            console::qtext(qevkit::L10n::shared().t("vl.qev.dismiss", {{"title", alert.title}})),
            qevkit::VantorIcon::dismiss, qevkit::IconHue::indigo, false, [dismiss = actions.dismiss, id = alert.id] {
                if (dismiss) dismiss(id);
            });
        dismiss->setObjectName(console::qtext("alert-dismiss-" + alert.id));
        line->addWidget(dismiss);
        column->addWidget(row);
    }
    // The toggle appears whenever the list exceeds the limit, in both the collapsed and expanded
    // states. Its text comes from the total count and the current showAll value.
    if (alerts.size() > qevkit::kCollapsedRows) {
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(12, 0, 12, 0);
        holder->addWidget(console::textButton(qevkit::showAllAlertsText(alerts.size(), showAll),
                                              qevkitui::kitFont(10, qevkit::FontWeight::medium), Theme::signal,
                                              "findings-alerts-show-all", actions.toggleShowAll));
        holder->addStretch(1);
        column->addLayout(holder);
    }
}

}  // namespace vantorel
