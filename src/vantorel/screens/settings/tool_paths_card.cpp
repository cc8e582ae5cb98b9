/*
 * Builds the tool paths card for the general settings. It shows a status row for node and one for
 * kestrune, a harness summary line, and two override fields. Typing in a field writes that
 * override into the configuration. Configuration changes and harness inventory changes both rerun
 * draw, so the status rows follow each edit. The closures hold the AppState by pointer, and their
 * connections use the card's content widget as context.
 */
#include "vantorel/screens/settings/general_cards.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/settings/general/tool_paths_section.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/tab_blocks.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/harness/harness_state.h"

namespace vantorel::GeneralCards {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;
namespace Blocks = SettingsBlocks;

QWidget* toolPaths(AppState& hub) {
    auto* content = new QWidget;
    QVBoxLayout* column = Blocks::column(content, 12);
    auto* status = new QWidget;
    QVBoxLayout* statusRows = Blocks::column(status, 6);
    std::vector<std::pair<qevkitui::KitText*, qevkitui::KitText*>> pathRows;
    // draw fills these two rows by index from ToolPathsSection::rows. That function must return
    // node's row first, then kestrune's, and no more than two.
    for (const char* name : {"settings-path-node", "settings-path-kestrune"}) {
        auto* line = new QWidget;
        line->setObjectName(name);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* icon = Blocks::text({}, {11}, Theme::signal, "", 1);
        auto* value = Blocks::text({}, Theme::monoSmall, Theme::vantorMuted, "", 1);
        // Lets the user select the path text with the mouse and copy it.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(icon);
        layout->addWidget(value, 1);
        statusRows->addWidget(line);
        pathRows.emplace_back(icon, value);
    }
    auto* harness = Blocks::text({}, Theme::monoSmall, qevkit::SystemColor::tertiaryLabel, "settings-harness-summary");
    statusRows->addWidget(harness);
    column->addWidget(status);
    column->addWidget(Blocks::divider());

    const qevkit::Config& config = hub.configuration().config();
    auto* overrides = new QWidget;
    QVBoxLayout* overrideRows = Blocks::column(overrides, 8);
    overrideRows->addWidget(Blocks::overline("OVERRIDE"));
    QLineEdit* node =
        Blocks::monoField(config.nodeOverride(), qevkit::ToolPathsSection::nodePlaceholder, "settings-node-override");
    QLineEdit* kestrune = Blocks::monoField(config.kestruneOverride(), qevkit::ToolPathsSection::kestrunePlaceholder,
                                            "settings-kestrune-override");
    overrideRows->addWidget(Blocks::labelled(localized("vl.settings.nodePath"), node));
    overrideRows->addWidget(Blocks::labelled(localized("vl.settings.localMemoryPath"), kestrune));
    column->addWidget(overrides);

    AppState* state = &hub;
    // pathRows is captured by value, so the vector outlives this function inside the closure. The
    // widgets it points at belong to content.
    auto draw = [state, pathRows, harness] {
        const qevkit::Config& now = state->configuration().config();
        const auto rows =
            qevkit::ToolPathsSection::rows(now.nodeOverride(), now.kestruneOverride(), state->context().paths.home);
        // i indexes pathRows as well as rows, so a third row from ToolPathsSection would read past
        // the two made above.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto [icon, value] = pathRows[i];
            // found sets both the mark and its colour: a tick in signal colour, or a cross in
            // alert colour.
            icon->setText(rows[i].found() ? QStringLiteral("✓") : QStringLiteral("✕"));
            icon->setColor(rows[i].found() ? Theme::signal : Theme::alert);
            value->setText(qtext(rows[i].label + ": " + rows[i].value));
            value->setToolTip(qtext(rows[i].accessibleLabel));
            // The accessible label goes on the whole row widget as well as into the value's
            // tooltip.
            value->parentWidget()->setAccessibleName(qtext(rows[i].accessibleLabel));
        }
        harness->setText(qtext(qevkit::ToolPathsSection::harnessLine(state->harness().harnessInventory())));
    };
    // Runs once, so the card shows the current paths before any signal fires.
    draw();
    auto store = [state](bool isNode, const QString& text) {
        state->configuration().editConfig([isNode, value = text.toStdString()](qevkit::Config& c) {
            // One closure serves both fields, and isNode picks which override it sets. The field's
            // whole text is stored on each keystroke.
            isNode ? c.setNodeOverride(value) : c.setKestruneOverride(value);
        });
    };
    QObject::connect(node, &QLineEdit::textEdited, content, [store](const QString& t) { store(true, t); });
    QObject::connect(kestrune, &QLineEdit::textEdited, content, [store](const QString& t) { store(false, t); });
    // With content as the context object, these connections end when the card's content is
    // destroyed.
    QObject::connect(&hub.configuration(), &ConfigurationState::configChanged, content, draw);
    QObject::connect(&hub.harness(), &HarnessState::harnessInventoryChanged, content, draw);
    return Blocks::section(localized("vl.settings.overline.paths"), content, "settings-paths-card");
}

}  // namespace vantorel::GeneralCards
