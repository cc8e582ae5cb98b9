/*
 * Builds the self-tracking card of the general settings tab. The card has a summary line, an
 * aside, a checklist of readiness rows, Ensure and Re-check buttons and a note. Two redraws keep
 * it current: the note follows the settings view store's changed signal, and everything else
 * follows the surfaces state's selfTrackChanged signal. Ensure calls the hub's ensure routine, and
 * its callback writes a note into the view store and asks the hub to refresh. Re-check only asks
 * the hub to check again, and its result comes back through selfTrackChanged.
 */
#include "vantorel/screens/settings/general_cards.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/settings/general/self_track_section.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/settings/tab_blocks.h"
#include "vantorel/state/surfaces/surfaces_state.h"

namespace vantorel::GeneralCards {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;
namespace Blocks = SettingsBlocks;

// Every connection below uses content as its context object, so Qt drops them when content is
// destroyed, together with the raw widget pointers the lambdas capture.
QWidget* selfTrack(AppState& state, SettingsViewStore& view) {
    AppState* hub = &state;
    auto* content = new QWidget;
    QVBoxLayout* column = Blocks::column(content, 10);
    auto* summary = Blocks::text({}, Theme::label, Theme::signal, "settings-self-track-summary");
    column->addWidget(summary);
    column->addWidget(Blocks::text(localized("vl.settings.watchRootsTheReviewHook"), {11}, Theme::vantorMuted));
    auto* aside = Blocks::text({}, {11}, Theme::vantorMuted, "settings-self-track-aside");
    column->addWidget(aside);
    auto* checklist = new QWidget;
    QVBoxLayout* checklistRows = Blocks::column(checklist, 4);
    column->addWidget(checklist);
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    auto* ensure = Blocks::button(localized("vl.settings.ensureSelfTrack"), "settings-ensure-self-track", true);
    auto* recheck = Blocks::button(localized("vl.settings.reCheckOnly"), "settings-recheck-self-track");
    buttonRow->addWidget(ensure);
    buttonRow->addWidget(recheck);
    buttonRow->addStretch(1);
    column->addWidget(buttons);
    auto* note = Blocks::text({}, Theme::monoSmall, Theme::signal, "settings-self-track-note");
    column->addWidget(note);
    SettingsViewStore* store = &view;
    // The note is shown only while selfTrackNote holds a value.
    auto drawNote = [store, note] {
        const auto& text = store->state().selfTrackNote;
        note->setText(text ? qtext(*text) : QString());
        note->setVisible(text.has_value());
    };
    drawNote();
    QObject::connect(store, &SettingsViewStore::changed, content, drawNote);

    // Reads everything from the surfaces state on each call, so it can run any number of times
    // without keeping its own copy.
    auto draw = [hub, summary, aside, ensure, checklist, checklistRows] {
        const SurfacesState& surfaces = hub->surfaces();
        const auto standing = qevkit::SelfTrackSection::standing(surfaces.selfTrackStatus(), surfaces.selfTrackReady());
        summary->setText(qtext(surfaces.selfTrackSummary()));
        // Readiness takes precedence over the warning: a ready status is drawn in the signal
        // colour even if standing.warn is set.
        summary->setColor(surfaces.selfTrackReady() ? Theme::signal
                          : standing.warn           ? Theme::beacon
                                                    : Theme::vantorMuted);
        aside->setText(standing.aside ? qtext(*standing.aside) : QString());
        aside->setVisible(standing.aside.has_value());
        ensure->setEnabled(standing.canEnsure);
        // The aside text is reused as the Ensure tooltip, and both are cleared when standing has
        // none.
        ensure->setToolTip(standing.aside ? qtext(*standing.aside) : QString());
        // Deletes each old row widget and its layout item before adding fresh ones, so rows do not
        // pile up across redraws.
        while (QLayoutItem* item = checklistRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        checklist->setVisible(surfaces.selfTrackStatus().has_value());
        // With no status the checklist is hidden and left empty.
        if (!surfaces.selfTrackStatus()) return;
        for (const auto& row : qevkit::SelfTrackSection::rows(*surfaces.selfTrackStatus())) {
            auto* line = Blocks::text(qtext((row.ok ? "● " : "○ ") + row.label), Theme::body,
                                      row.ok ? Theme::vantorInk : Theme::vantorMuted, "", 1);
            line->setObjectName(qtext(row.objectId));
            line->setAccessibleName(qtext(row.accessibleLabel));
            checklistRows->addWidget(line);
        }
        // The path row appears only when the status carries a path, and it is mouse-selectable so
        // it can be copied.
        if (!surfaces.selfTrackStatus()->vantorelPath.empty()) {
            auto* path = Blocks::text(qtext(surfaces.selfTrackStatus()->vantorelPath), Theme::monoSmall,
                                      qevkit::SystemColor::tertiaryLabel, "settings-self-track-path", 2);
            path->setTextInteractionFlags(Qt::TextSelectableByMouse);
            checklistRows->addWidget(path);
        }
    };
    draw();
    QObject::connect(&state.surfaces(), &SurfacesState::selfTrackChanged, content, draw);
    QObject::connect(ensure, &QAbstractButton::clicked, content, [hub, store] {
        // The callback may arrive after the settings window and its store are gone. The QPointer
        // then reads null, the note is skipped and the refresh still runs.
        QPointer<SettingsViewStore> window(store);
        hub->ensureSelfTracking([hub, window](const qevkit::ProjectSelfTrack::Status& status) {
            if (window)
                window->update([&status](SettingsViewState& v) {
                    v.selfTrackNote = qevkit::SelfTrackSection::ensureNote(status);
                });
            hub->refreshQev();
        });
    });
    // Only asks for a check; the card redraws when selfTrackChanged fires.
    QObject::connect(recheck, &QAbstractButton::clicked, content, [hub] { hub->checkSelfTracking(); });
    return Blocks::section(localized("vl.settings.overline.selfTrack"), content, "settings-self-track-card");
}

}  // namespace vantorel::GeneralCards
