/*
 * Builds a modal sheet for writing one message to a lane. It shows the asked-for lane, or a combo
 * box of the bus's lanes when a lane list is given and the asked-for lane is not in it. Subject
 * edits and picker changes recompute the Send button through syncSend, and both text fields emit
 * textsEdited so the host can mirror the draft. canSend is the one gate for the Send button, its
 * press and the Return key. The host reports each send's result back through setOutcome. Escape,
 * the Cancel button and a window-system close all emit cancelRequested.
 */
#include "vantorel/screens/review/lane_compose_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/review/console_widgets.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;

LaneComposeSheet::LaneComposeSheet(const Content& content, QWidget* parent)
    : QDialog(parent), available_(!content.unavailable), lane_(content.lane) {
    setObjectName("lanebus-compose-sheet");
    setWindowModality(Qt::WindowModal);
    // The window title and the header title use the same text, and syncLane rewrites both
    // together.
    setWindowTitle(console::qtext(L10n::shared().t("vl.qev.sendTo", {{"lane", content.lane}})));
    setMinimumWidth(360);
    resize(440, 340);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(new qevkitui::SymbolView("antenna.radiowaves.left.and.right", Theme::signal, 16));
    title_ = console::kitText(L10n::shared().t("vl.qev.sendTo", {{"lane", content.lane}}),
                              qevkitui::kitFont(Theme::title), Theme::vantorInk, "lanebus-title", 0);
    header->addWidget(title_, 1);
    header->addWidget(console::labelButton(L10n::shared().t("vl.qev.cancel"), qevkit::VantorIcon::dismiss,
                                           qevkit::IconHue::indigo, qevkitui::VantorQuietButtonStyle{},
                                           "lanebus-cancel", [this] { emit cancelRequested(); }));
    column->addLayout(header);
    // A lane the bus would refuse is never offered as if it could be sent
    // to: the user picks one of the bus's lanes first.
    const bool unknown = content.lanes && available_ &&
                         std::find(content.lanes->begin(), content.lanes->end(), content.lane) == content.lanes->end();
    // unknown needs all three conditions: a lane list was given, the sheet can send, and the
    // asked-for lane is missing from the list. Example: lane "ops" with lanes {"build", "review"}
    // gives a picker. With no list, or on an unavailable sheet, lane_ is used as it stands.
    if (unknown) {
        lanePicker_ = new QComboBox;
        lanePicker_->setObjectName("lanebus-lane-picker");
        // The prompt entry carries an empty QString as its data, so lane() returns "" and canSend
        // stays false until a real lane is chosen. Choosing the prompt again returns to that
        // state.
        lanePicker_->addItem(console::qtext(L10n::shared().t("vl.qev.chooseLane")), QString());
        // Each lane's name is both the shown text and the item data, and lane() reads the data.
        for (const auto& lane : *content.lanes) lanePicker_->addItem(console::qtext(lane), console::qtext(lane));
        // syncLane updates the title and the warning, then syncSend re-enables or disables Send;
        // both read the combo's current data through lane().
        connect(lanePicker_, &QComboBox::currentIndexChanged, this, [this] {
            syncLane();
            syncSend();
        });
        column->addWidget(lanePicker_);
    }

    subject_ = new QLineEdit(console::qtext(content.subject));
    subject_->setObjectName("lanebus-subject");
    subject_->setPlaceholderText(console::qtext(L10n::shared().t("vl.qev.subject")));
    column->addWidget(subject_);
    body_ = new QPlainTextEdit(console::qtext(content.body));
    body_->setObjectName("lanebus-body");
    body_->setFont(qevkitui::kitFont(Theme::monoSmall));
    body_->setMinimumHeight(120);
    body_->setMaximumHeight(200);
    column->addWidget(body_);

    // The note starts empty in the warning colour; the setOutcome call at the end of the
    // constructor decides whether it shows and in which colour.
    note_ = console::kitText("", qevkitui::kitFont(Theme::monoSmall), Theme::beacon, "lanebus-note", 0);
    column->addWidget(note_);
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    send_ = console::labelButton(L10n::shared().t("vl.qev.send"), qevkit::VantorIcon::export_, qevkit::IconHue::violet,
                                 qevkitui::VantorPrimaryButtonStyle{}, "lanebus-send", [this] {
                                     // The press checks canSend again rather than relying only on
                                     // the button's enabled state.
                                     if (canSend()) emit sendRequested();
                                 });
    footer->addWidget(send_);
    column->addLayout(footer);

    // Only the subject takes part in canSend, so only its edits re-evaluate Send; body edits just
    // emit textsEdited.
    connect(subject_, &QLineEdit::textChanged, this, [this] {
        syncSend();
        emit textsEdited();
    });
    connect(body_, &QPlainTextEdit::textChanged, this, &LaneComposeSheet::textsEdited);
    // Closed by the window system: the same as Cancel.
    connect(this, &QDialog::rejected, this, &LaneComposeSheet::cancelRequested);
    // When the lane is unknown and the host gave no note, the lane's not-on-bus warning fills the
    // note slot; a host note takes its place otherwise. In the other branch the unavailable text
    // wins over the note, and sent chooses the colour.
    if (unknown && !content.note)
        setOutcome(L10n::shared().t("vl.qev.laneNotOnBus", {{"lane", content.lane}}), false);
    else
        setOutcome(content.unavailable ? content.unavailable : content.note, content.sent);
    // Runs once every widget exists, so Send starts in the right state.
    syncSend();
}

// A nullopt note hides the label and empties it; sent true colours it with signal, anything else
// with beacon.
void LaneComposeSheet::setOutcome(const std::optional<std::string>& note, bool sent) {
    note_->setVisible(note.has_value());
    note_->setText(note ? console::qtext(*note) : QString());
    note_->setColor(sent ? Theme::signal : Theme::beacon);
}

std::string LaneComposeSheet::subject() const { return subject_->text().toStdString(); }
std::string LaneComposeSheet::body() const { return body_->toPlainText().toStdString(); }
std::string LaneComposeSheet::lane() const {
    // With a picker, the chosen item's data is returned, "" while the prompt is selected; without
    // one, the asked-for lane is returned.
    return lanePicker_ ? lanePicker_->currentData().toString().toStdString() : lane_;
}

// For example, subject "x" with the picker still on its prompt gives false, because lane() is
// empty.
bool LaneComposeSheet::canSend() const { return available_ && !subject_->text().isEmpty() && !lane().empty(); }

void LaneComposeSheet::syncSend() { send_->setEnabled(canSend()); }

void LaneComposeSheet::syncLane() {
    const std::string picked = lane();
    // With nothing picked, the title falls back to the asked-for lane and the not-on-bus warning
    // returns. Once a lane is picked, the note is cleared, whatever it held.
    const std::string shown = picked.empty() ? lane_ : picked;
    const QString title = console::qtext(L10n::shared().t("vl.qev.sendTo", {{"lane", shown}}));
    setWindowTitle(title);
    title_->setText(title);
    if (picked.empty())
        setOutcome(L10n::shared().t("vl.qev.laneNotOnBus", {{"lane", lane_}}), false);
    else
        setOutcome(std::nullopt, false);
}

// Escape emits cancelRequested and returns without calling QDialog's handler, so the key alone
// does not reject the dialog. Return or Enter sends when canSend allows and is consumed either
// way. While the body has focus, those keys go to the default handling so the body can take new
// lines.
void LaneComposeSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit cancelRequested();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !body_->hasFocus()) {
        if (canSend()) emit sendRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace vantorel
