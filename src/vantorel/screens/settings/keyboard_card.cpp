/*
 * Builds the keyboard map card. It starts with a muted intro line, followed by two lists of
 * shortcut rows from qevkit::KeyboardMap: route rows above a divider and action rows below. Each
 * row shows its title on the left and its keys in the signal colour on the right.
 */
#include "vantorel/screens/settings/general_cards.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/settings/general/keyboard_map.h"
#include "vantorel/screens/settings/tab_blocks.h"

namespace vantorel::GeneralCards {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;
namespace Blocks = SettingsBlocks;

QWidget* keyboardMap() {
    auto* content = new QWidget;
    QVBoxLayout* column = Blocks::column(content, 8);
    column->addWidget(
        Blocks::text(localized("vl.settings.desktopSidebarShortcutsTheMenubar"), {11}, Theme::vantorMuted));
    // Shared by both lists, which differ only in the title font. Each row's object name is built
    // from its keys, so two rows with the same keys get the same name.
    auto addRows = [column](const std::vector<qevkit::KeyboardMap::Row>& rows, const qevkit::FontStyle& font) {
        for (const auto& row : rows) {
            auto* line = new QWidget;
            line->setObjectName(qtext("settings-keyboard-" + row.keys));
            auto* layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            // The title gets stretch 1 so it takes the spare width and pushes the keys to the
            // right edge.
            layout->addWidget(Blocks::text(qtext(qevkit::KeyboardMap::title(row)), font, Theme::vantorInk, "", 1), 1);
            layout->addWidget(Blocks::text(qtext(row.keys), Theme::monoSmall, Theme::signal, "", 1));
            column->addWidget(line);
        }
    };
    addRows(qevkit::KeyboardMap::routeRows(), Theme::label);
    column->addWidget(Blocks::divider());
    addRows(qevkit::KeyboardMap::actionRows(), Theme::bodyDesktop);
    return Blocks::section(localized("vl.settings.overline.keyboard"), content, "settings-keyboard-map");
}

}  // namespace vantorel::GeneralCards
