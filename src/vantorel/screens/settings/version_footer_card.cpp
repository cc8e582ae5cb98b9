/*
 * Builds the settings footer: an optional build-freshness notice, then the version line, then the
 * install path. The freshness notice lives in its own container, which is emptied and rebuilt from
 * the store's current state now and on every `changed` signal, for as long as the footer exists.
 * When the state yields no freshness row, the container is hidden rather than removed, so the
 * lines below keep their place in the column.
 */
#include "vantorel/screens/settings/general_cards.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/settings/general/version_footer.h"
#include "vantorel/screens/settings/tab_blocks.h"

namespace vantorel::GeneralCards {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;
namespace Blocks = SettingsBlocks;

namespace {

// An unboxed row becomes one muted line of its detail text. A boxed row becomes a tinted panel
// with an icon, a headline and the same detail. Both forms carry the object name
// "settings-build-freshness".
QWidget* freshnessBox(const qevkit::VersionFooter::FreshnessRow& row) {
    if (!row.boxed()) return Blocks::text(qtext(row.detail), {10}, Theme::vantorMuted, "settings-build-freshness");
    // Only the attention tone gets the alert colour and the octagon icon. Every other tone falls
    // to beacon and the question-mark circle.
    const bool attention = row.tone == qevkit::BuildFreshnessTone::attention;
    const qevkit::ColorToken tint = attention ? Theme::alert : Theme::beacon;
    auto* box = new QWidget;
    box->setObjectName("settings-build-freshness");
    // Without auto-fill the palette's Window colour set below is never painted behind the box.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, qevkitui::tokenColor(tint, 0.1));
    box->setPalette(palette);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(new qevkitui::SymbolView(attention ? QStringLiteral("exclamationmark.octagon.fill")
                                                         : QStringLiteral("questionmark.circle"),
                                               tint, 11),
                      0, Qt::AlignTop);
    auto* words = new QWidget;
    QVBoxLayout* wordRows = Blocks::column(words, 2);
    wordRows->addWidget(Blocks::text(qtext(row.headline), Theme::label, attention ? Theme::alert : Theme::vantorInk,
                                     "settings-build-freshness-headline"));
    wordRows->addWidget(Blocks::text(qtext(row.detail), {10}, Theme::vantorMuted));
    // Stretch 1 gives the text column the remaining width while the icon keeps its own size.
    layout->addWidget(words, 1);
    return box;
}

}  // namespace

QWidget* versionFooter(FooterParts parts, SettingsViewStore& view) {
    auto* footer = new QWidget;
    footer->setObjectName("settings-version-footer");
    QVBoxLayout* column = Blocks::column(footer, 4);
    auto* freshness = new QWidget;
    QVBoxLayout* freshnessSlot = Blocks::column(freshness, 0);
    column->addWidget(freshness);
    SettingsViewStore* store = &view;
    // The raw pointers stay valid because the connection below uses the footer as its context, so
    // the slot is dropped when the footer and its child container are destroyed.
    auto drawFreshness = [store, freshness, freshnessSlot] {
        // takeAt(0) returns null once the layout is empty, which ends the loop. Deleting a layout
        // item does not delete its widget, so the widget is deleted first.
        while (QLayoutItem* item = freshnessSlot->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto row = qevkit::VersionFooter::freshnessRow(store->state().buildFreshness);
        // A missing row hides the whole slot, so an empty container takes no spacing in the
        // column.
        freshness->setVisible(row.has_value());
        if (row) freshnessSlot->addWidget(freshnessBox(*row));
    };
    // Draws once now, since `changed` only fires on later updates.
    drawFreshness();
    QObject::connect(store, &SettingsViewStore::changed, footer, drawFreshness);
    column->addWidget(Blocks::text(qtext(qevkit::VersionFooter::versionLine(parts.version, parts.build)), {10},
                                   Theme::vantorMuted, "settings-version-line"));
    auto* install = Blocks::text(qtext(qevkit::VersionFooter::installLine(parts.installPath)), Theme::monoSmall,
                                 qevkit::SystemColor::tertiaryLabel, "settings-install-line", 2);
    // Mouse selection lets the install path be copied, because it is shown in two lines and may be
    // long.
    install->setTextInteractionFlags(Qt::TextSelectableByMouse);
    install->setToolTip(localized("vl.settings.vlBug024IfAbout"));
    column->addWidget(install);
    return footer;
}

}  // namespace vantorel::GeneralCards
