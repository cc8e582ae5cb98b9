/*
 * Builds the desk of the selected seat: a header with monogram, name, subtitle and rename button;
 * an inline rename row while renaming; every owned entry; then the desk title, the empty text or
 * the project plates, the footnote and the open button. Rename progress lives in a RenameState
 * that the caller owns and passes by reference. The desk only writes into that state and calls
 * stateChanged, and the caller can then build a new desk that reads the renaming flag, draft and
 * invalid flag back. save asks the model to rename the seat's role, then ends renaming or flags
 * the draft invalid.
 */
#include "ivukit-ui/crewboard/board/crew_seat_desk.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/board/crew_board_parts.h"
#include "ivukit-ui/crewboard/board/crew_seat_card.h"
#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "qevkit-ui/kit/vantor_icon_button.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit/crew/store/crew_store.h"
#include "qevkit/foundation/l10n/l10n_format.h"

namespace ivukitui {

CrewDeskProject::CrewDeskProject(const ivukit::CrewDeskProjectFace& project, const ivukit::CrewPalette& palette,
                                 QWidget* parent)
    : CrewPlate({palette.raised, 1, 10, std::nullopt, 0}, parent) {
    setObjectName(QString::fromStdString("crew-board-desk-project:" + project.id));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::projects, qevkit::IconHue::sky, 14));
    auto* name = crewText(project.name, 12, qevkit::FontWeight::semibold, palette.ink, "crew-board-desk-project-name");
    // The minimum width is the name's natural width capped at 72, so a short name keeps its full
    // width and a long one can shrink to 72. A hint of 50 gives 50, and a hint of 200 gives 72.
    name->setMinimumWidth(std::min(name->sizeHint().width(), 72));
    header->addWidget(name, 1);
    header->addWidget(new CrewStateChip(project.kind, project.words));
    column->addLayout(header);
    // The project's lines come next, then its note when there is one, each in a wrapping text.
    for (const auto& line : project.lines)
        column->addWidget(
            crewText(line, 12, qevkit::FontWeight::regular, palette.muted, "crew-board-desk-project-line", 0));
    if (project.note)
        column->addWidget(
            crewText(*project.note, 12, qevkit::FontWeight::regular, palette.muted, "crew-board-desk-project-note", 0));
}

CrewSeatDesk::CrewSeatDesk(const ivukit::CrewSeatFace& seat, const ivukit::CrewDeskFace& desk,
                           const ivukit::CrewPalette& palette, ivukit::CrewBoardModel& model,
                           std::function<void()> open, RenameState& state, std::function<void()> stateChanged,
                           QWidget* parent)
    : CrewPlate({palette.card, 1, 14, ivukit::CrewPalette::selected(), 2}, parent),
      seatId_(seat.id),
      model_(model),
      state_(state),
      stateChanged_(std::move(stateChanged)) {
    setObjectName("crew-board-seat-desk");
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new CrewMonogram(seat.initials, seat.hue, 44));
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(crewText(seat.name, 15, qevkit::FontWeight::semibold, palette.ink, "crew-board-desk-name", 0));
    names->addWidget(
        crewText(desk.subtitle, 12, qevkit::FontWeight::regular, palette.muted, "crew-board-desk-subtitle", 2));
    header->addLayout(names, 1);
    auto* rename = new qevkitui::VantorIconButton(QString::fromStdString(l10n.t("qev.crew.desk.rename")),
                                                  qevkit::VantorIcon::rename, qevkit::IconHue::cyan, false,
                                                  [this, name = QString::fromStdString(seat.name)] {
                                                      state_ = {true, name, false};
                                                      if (stateChanged_) stateChanged_();
                                                  });
    rename->setObjectName("crew-board-desk-rename");
    header->addWidget(rename);
    column->addLayout(header);

    // The field and its buttons exist only while the shared state says renaming, so field_ is set
    // only on that path.
    if (state_.renaming) {
        auto* rows = new QVBoxLayout;
        rows->setSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* field = field_ = new QLineEdit(state_.draft);
        field->setObjectName("crew-board-desk-rename-field");
        field->setMinimumWidth(96);
        field->setPlaceholderText(QString::fromStdString(l10n.t("qev.crew.desk.rename")));
        field->setAccessibleName(field->placeholderText());
        // textEdited fires only for user edits, not for the text set at construction, so each
        // keystroke is written into the draft and survives the next rebuild.
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { state_.draft = text; });
        // Return in the field saves exactly as the save button does.
        connect(field, &QLineEdit::returnPressed, this, [this] { save(); });
        row->addWidget(field, 1);
        row->addWidget(crewButton(qevkitui::VantorButtonKind::tinted(qevkit::IconHue::cyan),
                                  l10n.t("qev.crew.desk.renameSave"), qevkit::VantorIcon::selected,
                                  qevkit::IconHue::cyan, "crew-board-desk-rename-save", [this] { save(); }));
        row->addWidget(crewButton(qevkitui::VantorButtonKind::quiet(), l10n.t("qev.crew.desk.renameCancel"),
                                  qevkit::VantorIcon::dismiss, qevkit::IconHue::violet, "crew-board-desk-rename-cancel",
                                  [this] {
                                      // Cancel only turns renaming off and leaves the draft and
                                      // the invalid flag as they are; the next rename tap
                                      // overwrites them.
                                      state_.renaming = false;
                                      if (stateChanged_) stateChanged_();
                                  }));
        rows->addLayout(row);
        // The error names the store's maximum seat-name length, written in the current locale's
        // digits.
        if (state_.invalid)
            rows->addWidget(crewText(
                l10n.t("qev.crew.desk.renameInvalid",
                       {{"max",
                         qevkit::L10nFormat::number(static_cast<std::int64_t>(qevkit::crew::CrewStore::kMaxSeatName),
                                                    qevkit::L10nFormat::currentLocale())}}),
                12, qevkit::FontWeight::regular, palette.ink, "crew-board-desk-rename-invalid", 0));
        column->addLayout(rows);
        // Focusing the field on every rebuild lets typing go on after the desk is rebuilt, for
        // example after a failed save.
        field->setFocus();
    }

    // No limit, so the desk lists every owned entry, unlike the seat card's four.
    column->addWidget(new CrewOwns(seat.owns, seat.ownsWords, palette, std::nullopt));

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::owner, qevkit::IconHue::cyan, 18));
    heading->addWidget(
        crewText(l10n.t("qev.crew.desk.title"), 13, qevkit::FontWeight::semibold, palette.ink, "crew-board-desk-title"),
        1);
    column->addLayout(heading);
    // The empty text appears only when the face provides one; the project plates are added after
    // it either way.
    if (desk.empty)
        column->addWidget(
            crewText(*desk.empty, 12, qevkit::FontWeight::regular, palette.muted, "crew-board-desk-empty", 0));
    for (const auto& project : desk.projects) column->addWidget(new CrewDeskProject(project, palette));
    column->addWidget(
        crewText(desk.footnote, 12, qevkit::FontWeight::regular, palette.muted, "crew-board-desk-footnote", 0));
    // The open callback is moved into the button, which sits at the left instead of stretching
    // across the desk.
    column->addWidget(crewButton(qevkitui::VantorButtonKind::primary(), desk.open, qevkit::VantorIcon::findings,
                                 qevkit::IconHue::violet, "crew-board-desk-open", std::move(open)),
                      0, Qt::AlignLeft);
    column->addStretch(1);
}

void CrewSeatDesk::save() {
    // The seat id is read as a CompanyRole; an id that names no role fails the rename without
    // calling the model.
    const auto role = qevkit::fromRawValue<qevkit::crew::CompanyRole>(seatId_);
    // The field's current text wins over the stored draft when there is a field, so text that
    // reached the field some other way is saved too.
    if (field_) state_.draft = field_->text();
    const std::string typed = state_.draft.toStdString();
    // The model rereads and writes the file before it answers.
    const bool saved = role && model_.rename(*role, typed);
    // A successful save closes the field, while a failed one keeps it open and shows the error.
    // The notify below runs in both cases, so the caller can rebuild the desk from the updated
    // state.
    if (saved)
        state_.renaming = false;
    else
        state_.invalid = true;
    if (stateChanged_) stateChanged_();
}

}  // namespace ivukitui
