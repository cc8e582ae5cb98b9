/*
 * Draws the persona and voice picker from an IvuCastPickerModel and sends every tap back to it.
 * The model's change callback calls rebuild, which throws away the whole content widget and builds
 * either the personality screen (stage plus persona cards) or the voice screen (groups of voice
 * rows plus footer) from the model's current face. The widget keeps only per-draw state:
 * drawnRows_ lists the row names drawn in this pass, and shownPlaced_ makes sure the audition's
 * shown text appears at most once. Show and hide events tell the model appeared and disappeared,
 * in that pairing. The helpers in the anonymous namespace fix the text, layout and button styles
 * every piece uses.
 */
#include "ivukit-ui/cast/picker/ivu_cast_picker.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "ivukit-ui/cast/picker/ivu_cast_plate.h"
#include "ivukit/cast/rows/ivu_quotes.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {
namespace {

using ivukit::IvuCastPickerModel;
using ivukit::IvuCastRows::Part;
using qevkit::FontWeight;
using qevkit::IconHue;
using qevkit::VantorIcon;

// A plate that takes taps: the persona cards and the voice rows.
class IvuCastTapPlate final : public IvuCastPlate {
public:
    // The pointing cursor and strong focus let the plate be reached with Tab and worked from the
    // keyboard like a button.
    IvuCastTapPlate(Look look, std::function<void()> onTap, QWidget* parent = nullptr)
        : IvuCastPlate(look, parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // The keyboard's press does what a tap does.
    void keyPressEvent(QKeyEvent* event) override {
        // Space, Return and Enter act as a tap only when a tap action was given; any other key, or
        // a plate without an action, goes on to the base class.
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            onTap_) {
            onTap_();
            return;
        }
        IvuCastPlate::keyPressEvent(event);
    }
    // The tap fires on a left-button release that is still inside the plate, so pressing and then
    // dragging off the plate cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }
    // Accepting the press keeps Qt from passing it to the parent, which would otherwise grab the
    // mouse and receive the release instead of this plate.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    std::function<void()> onTap_;
};

QString castQ(const std::string& text) { return QString::fromStdString(text); }

// Every text in the picker goes through here, so the defaults (13 point, regular) are the body
// style and callers only name what differs.
qevkitui::KitText* castText(const std::string& value, qevkit::ColorToken token, const char* name = "", double size = 13,
                            FontWeight weight = FontWeight::regular, int maxLines = 0) {
    return qevkitui::kitText(value, qevkitui::kitFont(size, weight), token, name, maxLines);
}

// Installs the layout on host. The margins default to zero, so only the callers that pass margins
// get padding.
QVBoxLayout* castColumn(QWidget* host, int spacing, QMargins margins = {}) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* castRow(QWidget* host, int spacing, QMargins margins = {}) {
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

// The title serves both as the visible label and as the accessible text. The label is always a
// VantorLabel with a violet icon, which stage relies on when it recolours one.
qevkitui::VantorButton* castButton(qevkitui::VantorButtonKind kind, const std::string& title, VantorIcon icon,
                                   const char* name, bool enabled, std::function<void()> action) {
    auto* button = new qevkitui::VantorButton(kind);
    button->setContent(new qevkitui::VantorLabel(castQ(title), icon, IconHue::violet));
    button->setAccessibleText(castQ(title));
    button->setObjectName(name);
    button->setEnabled(enabled);
    // The connection's context is the button itself, so the action is dropped together with the
    // button when rebuild deletes the old content.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

}  // namespace

// The change callback is set before the first rebuild, so any later model change redraws the whole
// picker; the first rebuild draws the initial screen.
IvuCastPicker::IvuCastPicker(ivukit::IvuFormPalette palette, IvuCastPickerModel::Inputs inputs, QWidget* parent)
    : QWidget(parent), palette_(palette), model_(std::move(inputs)), layout_(castColumn(this, 0)) {
    setObjectName("ivu-cast-picker");
    model_.setOnChange([this] { rebuild(); });
    rebuild();
}

// The model hears appeared only after the base show handling, and disappeared before the base hide
// handling in hideEvent.
void IvuCastPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.appeared();
}

void IvuCastPicker::hideEvent(QHideEvent* event) {
    model_.disappeared();
    QWidget::hideEvent(event);
}

void IvuCastPicker::rebuild() {
    // The old content may hold the button whose press led here: it goes at
    // the next turn of the event loop, not now. Hiding the focused button
    // would pass the focus on down the chain, and a scroll area around the
    // picker would scroll to wherever it landed: the focus waits on the
    // picker and comes back to the button of the same name.
    QString focused;
    if (content_) {
        // A name is remembered only when the focus sits inside the content about to go. Focus
        // elsewhere in the window is left alone.
        if (QWidget* focus = window()->focusWidget(); focus && content_->isAncestorOf(focus)) {
            focused = focus->objectName();
            // The picker takes the focus before the old content hides, so Qt has no focused child
            // to move along the chain.
            setFocus(Qt::OtherFocusReason);
        }
        content_->hide();
        layout_->removeWidget(content_);
        content_->setObjectName({});
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* column = castColumn(content_, 14);
    const auto hearOff = model_.hearOff();
    // Both pieces of per-draw state are reset here. Each pass refills drawnRows_ from scratch, and
    // shownPlaced_ lets the audition line be claimed again exactly once.
    drawnRows_.clear();
    shownPlaced_ = false;
    // Only one screen exists at a time. Going back and forth between the screens always builds the
    // other one anew from the model.
    column->addWidget(model_.screen() == IvuCastPickerModel::Screen::voice ? voiceScreen(hearOff)
                                                                           : personalityScreen(hearOff));
    // The model's note sits under the screen in the warning colour; the stretch below keeps
    // everything pinned to the top.
    if (const auto& note = model_.note()) column->addWidget(castText(*note, palette_.warning, "ivu-cast-note"));
    column->addStretch(1);
    layout_->addWidget(content_);
    // Shown now, not at the next turn of the event loop as the layout would:
    // the picker must not lay itself out once without content, which would
    // shrink the page around it and scroll it to the top.
    content_->show();
    // Focus returns only to an enabled widget with the remembered object name. For example, after
    // pressing ivu-cast-use-persona the new use button gets the focus; if useEnabled is now false,
    // the focus stays on the picker. Buttons with an empty name are never found this way.
    if (!focused.isEmpty())
        if (auto* again = content_->findChild<QWidget*>(focused); again && again->isEnabled())
            again->setFocus(Qt::OtherFocusReason);
}

// The stage is built before the persona cards, so a shown line keyed to the stage's hear key lands
// there first. Cards claim it by their own key, and shownLine at the end of the section takes it
// if no key matched.
QWidget* IvuCastPicker::personalityScreen(const std::optional<std::string>& hearOff) {
    auto* screen = new QWidget;
    screen->setObjectName("ivu-cast-personality");
    auto* column = castColumn(screen, 14);
    column->addWidget(castText(qevkit::L10n::shared().t("qev.ivu.cast.lead"), palette_.muted));
    column->addWidget(stage(hearOff));

    auto* section = new IvuCastPlate({palette_.card, palette_.border, 1, 14});
    auto* inner = castColumn(section, 10, {16, 14, 16, 14});
    auto* header = new QWidget;
    auto* headerRow = castRow(header, 8);
    headerRow->addWidget(new qevkitui::VantorIconView(VantorIcon::ivu, IconHue::violet, 16));
    headerRow->addWidget(
        castText(qevkit::L10n::shared().t("qev.ivu.cast.personalities"), palette_.ink, "", 14, FontWeight::semibold, 1),
        1);
    inner->addWidget(header);
    inner->addWidget(castText(qevkit::L10n::shared().t("qev.ivu.cast.personalitiesHelp"), palette_.muted));
    if (hearOff) inner->addWidget(hearOffLine(*hearOff));
    auto* grid = new IvuCastGrid(250, false);
    grid->setObjectName("ivu-cast-persona-grid");
    for (const auto& card : model_.cards()) grid->addWidget(personaCard(card));
    inner->addWidget(grid);
    if (QWidget* shown = shownLine()) inner->addWidget(shown);
    column->addWidget(section);
    return screen;
}

// The stage always uses the night colours through darkOnly, whatever the palette, so its text uses
// the onNight tokens rather than palette_ ink.
QWidget* IvuCastPicker::stage(const std::optional<std::string>&) {
    const auto face = model_.stage();
    const auto night = darkOnly(qevkit::IvuColor::night);
    const auto nightElevated = darkOnly(qevkit::IvuColor::nightElevated);
    const auto onNight = darkOnly(qevkit::IvuColor::onNight);
    const auto onNightMuted = darkOnly(qevkit::IvuColor::onNightMuted);
    auto* plate = new IvuCastPlate({night, std::nullopt, 1, 16});
    plate->setObjectName("ivu-cast-stage");
    auto* row = castRow(plate, 16, {18, 18, 18, 18});
    auto* icon = new qevkitui::VantorIconView(VantorIcon::ivu, IconHue::violet, 44);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* body = new QWidget;
    auto* column = castColumn(body, 8);

    auto* nameRow = new QWidget;
    auto* nameLayout = castRow(nameRow, 8);
    nameLayout->addWidget(castText(face.name, onNight, "ivu-cast-stage-name", 20, FontWeight::semibold, 1));
    if (face.pickedBadge) nameLayout->addWidget(badge(*face.pickedBadge, VantorIcon::rename, nightElevated, onNight));
    nameLayout->addStretch(1);
    column->addWidget(nameRow);
    if (face.sample) column->addWidget(castText(*face.sample, onNight, "ivu-cast-stage-sample", 14));
    if (face.voice) {
        auto* voiceRow = new QWidget;
        auto* voiceLayout = castRow(voiceRow, 8);
        voiceLayout->addWidget(chip(face.voice->genderWord, nightElevated, onNight));
        voiceLayout->addWidget(castText(face.voice->label, onNightMuted, "", 12, FontWeight::regular, 1), 1);
        // Screen readers get the gender word and the voice label read as one phrase joined by a
        // comma.
        voiceRow->setAccessibleName(castQ(face.voice->genderWord + ", " + face.voice->label));
        column->addWidget(voiceRow);
    }

    auto* buttons = new IvuCastGrid(0, true);
    buttons->setObjectName("ivu-cast-stage-buttons");
    buttons->addWidget(castButton(qevkitui::vantorPrimary(), face.useLabel, VantorIcon::selected,
                                  "ivu-cast-use-persona", face.useEnabled, [this] { model_.usePicked(); }));
    // The stage's hear button plays the stage sample under face.hearKey and never selects a voice.
    auto* hear = hearButton(face.hearKey, face.hearText, face.cast, face.hear.enabled, face.hear.text, std::nullopt);
    hear->setObjectName("ivu-cast-stage-hear");
    buttons->addWidget(hear);
    auto* voice = castButton(qevkitui::vantorQuiet(), face.voiceLabel, VantorIcon::voice, "ivu-cast-open-voice", true,
                             [this] { model_.openVoiceScreen(); });
    // The quiet button's label is recoloured to onNight so it matches the stage's other text on
    // the night plate.
    if (auto* label = qobject_cast<qevkitui::VantorLabel*>(voice->content())) label->titleText()->setColor(onNight);
    buttons->addWidget(voice);
    column->addWidget(buttons);
    // The shown text goes under the stage only when the audition's shown key equals the stage's
    // hear key.
    if (QWidget* shown = shownLineFor(face.hearKey, onNightMuted)) column->addWidget(shown);
    column->addWidget(castText(face.defaultLine, onNightMuted, "ivu-cast-default-line", 12));
    row->addWidget(body, 1);
    return plate;
}

QWidget* IvuCastPicker::personaCard(const ivukit::IvuCastRows::PersonaCard& card) {
    // The id is copied so the tap lambda owns its own string and does not refer into card, which
    // belongs to the model's row data.
    const std::string id = card.id;
    // A picked card gets a violet border of width 2; every other card gets the palette border at
    // width 1.
    auto* plate = new IvuCastTapPlate(
        {palette_.panel, card.picked ? qevkit::color(IconHue::violet) : palette_.border, card.picked ? 2.0 : 1.0, 12},
        [this, id] { model_.tapCard(id); });
    plate->setObjectName(castQ("ivu-cast-persona-" + id));
    plate->setAccessibleName(castQ(card.name));
    plate->setProperty("selected", card.picked);
    auto* column = castColumn(plate, 8, {12, 12, 12, 12});

    auto* head = new QWidget;
    auto* headRow = castRow(head, 8);
    headRow->addWidget(new qevkitui::VantorIconView(VantorIcon::ivu, IconHue::violet, 22), 0, Qt::AlignTop);
    auto* titles = new QWidget;
    auto* titleColumn = castColumn(titles, 2);
    titleColumn->addWidget(castText(card.name, palette_.ink, "", 14, FontWeight::semibold, 1));
    if (card.tagline) titleColumn->addWidget(castText(*card.tagline, palette_.muted, "", 12));
    headRow->addWidget(titles, 1);
    column->addWidget(head);

    if (card.greeting) column->addWidget(castText(ivukit::IvuQuotes::quoted(*card.greeting), palette_.ink, "", 13));
    auto* voice = new QWidget;
    auto* voiceRow = castRow(voice, 6);
    // Voice parts take precedence. The refusal text shows only when there are no parts, and with
    // neither the row stays empty.
    if (!card.voiceParts.empty()) {
        for (const Part& part : card.voiceParts) voiceRow->addWidget(partView(part, true));
        voiceRow->addStretch(1);
    } else if (card.refused) {
        voiceRow->addWidget(castText(*card.refused, palette_.warning, "ivu-cast-refused", 12), 1);
    }
    column->addWidget(voice);

    auto* actions = new QWidget;
    auto* actionRow = castRow(actions, 8);
    // The same persona key names this card's hear button and its shown line, so the audition's
    // playing and shown state match this card.
    const std::string key = ivukit::IvuCastRows::personaKey(id);
    const auto cast = model_.castOf(id);
    auto* hear = hearButton(key, card.greeting, cast, card.hear.enabled, card.hear.text, std::nullopt);
    actionRow->addWidget(hear);
    // The badge icon is rename on the picked card and selected on the others.
    if (card.badge)
        actionRow->addWidget(
            badge(*card.badge, card.picked ? VantorIcon::rename : VantorIcon::selected, palette_.panel, palette_.ink));
    actionRow->addStretch(1);
    column->addWidget(actions);
    if (QWidget* shown = shownLineFor(key, palette_.muted)) column->addWidget(shown);
    return plate;
}

// The voice screen is built top down in this order: back button, header, unreadable warning,
// no-voice banner, pinned and in-use groups, all-voices disclosure, gendered columns, fallback
// shown line, then the footer.
QWidget* IvuCastPicker::voiceScreen(const std::optional<std::string>&) {
    const auto face = model_.voiceScreen();
    auto* screen = new QWidget;
    screen->setObjectName("ivu-cast-voice-screen");
    auto* column = castColumn(screen, 12);
    if (face.backShown)
        column->addWidget(castButton(qevkitui::vantorQuiet(), qevkit::L10n::shared().t("qev.ivu.cast.personalities"),
                                     VantorIcon::back, "ivu-cast-back", true, [this] { model_.back(); }),
                          0, Qt::AlignLeft);
    auto* header = new QWidget;
    auto* headerRow = castRow(header, 10);
    headerRow->addWidget(new qevkitui::VantorIconView(VantorIcon::voice, IconHue::violet, 22), 0, Qt::AlignTop);
    auto* titles = new QWidget;
    auto* titleColumn = castColumn(titles, 4);
    titleColumn->addWidget(castText(face.title, palette_.ink, "ivu-cast-voice-title", 16, FontWeight::semibold, 1));
    titleColumn->addWidget(castText(qevkit::L10n::shared().t("qev.ivu.cast.voiceHelp"), palette_.muted));
    headerRow->addWidget(titles, 1);
    column->addWidget(header);
    if (face.unreadable)
        column->addWidget(
            castText(*face.unreadable, palette_.warning, "ivu-cast-casting-unreadable", 13, FontWeight::semibold));
    if (face.banner) column->addWidget(noVoiceBanner(face));
    if (face.pinned) column->addWidget(group(*face.pinned, VantorIcon::ivu, face));
    if (face.inUse) column->addWidget(group(*face.inUse, VantorIcon::voice, face));
    // The checked state mirrors the model, and a click asks for the opposite of the state captured
    // at draw time. Because every change rebuilds the picker, the captured value is always the
    // current one.
    if (face.disclosure) {
        const bool shown = model_.allVoicesShown();
        auto* disclosure = new qevkitui::VantorButton(qevkitui::vantorQuiet());
        disclosure->setContent(castText(*face.disclosure, palette_.muted, "", 13, FontWeight::regular, 1));
        disclosure->setAccessibleText(castQ(*face.disclosure));
        disclosure->setObjectName("ivu-cast-all-voices");
        disclosure->setCheckable(true);
        disclosure->setChecked(shown);
        connect(disclosure, &QAbstractButton::clicked, this, [this, shown] { model_.setAllVoicesShown(!shown); });
        // The disclosure is recorded under its object name alongside the voice rows drawn in this
        // pass.
        drawnRows_.push_back("ivu-cast-all-voices");
        column->addWidget(disclosure, 0, Qt::AlignLeft);
    }
    if (!face.gendered.empty()) column->addWidget(voiceColumns(face.gendered, face));
    if (QWidget* shown = shownLine()) column->addWidget(shown);
    column->addWidget(footer(face));
    return screen;
}

// The Not now button always appears, while the install button appears only when offerInstall is
// set. Install is a primary button in the settings placement and a violet tinted one elsewhere.
QWidget* IvuCastPicker::noVoiceBanner(const IvuCastPickerModel::VoiceScreen& face) {
    const auto& l10n = qevkit::L10n::shared();
    auto* plate = new IvuCastPlate({palette_.card, palette_.border, 1, 12});
    plate->setObjectName("ivu-cast-banner");
    auto* row = castRow(plate, 12, {14, 12, 14, 12});
    row->addWidget(new qevkitui::VantorIconView(VantorIcon::voiceMissing, IconHue::violet, 22), 0, Qt::AlignTop);
    auto* body = new QWidget;
    auto* column = castColumn(body, 6);
    column->addWidget(castText(l10n.t("qev.ivu.cast.bannerTitle"), palette_.ink, "", 13, FontWeight::semibold));
    column->addWidget(castText(l10n.t("qev.ivu.cast.bannerBody"), palette_.muted));
    auto* buttons = new QWidget;
    auto* buttonRow = castRow(buttons, 8);
    if (face.offerInstall) {
        const auto kind = model_.placement() == ivukit::IvuCastPlacement::settings
                              ? qevkitui::vantorPrimary()
                              : qevkitui::vantorTinted(IconHue::violet);
        buttonRow->addWidget(castButton(kind, l10n.t("qev.ivu.panel.install"), VantorIcon::voice, "ivu-cast-install",
                                        true, [this] { model_.runInstall(); }));
    }
    buttonRow->addWidget(castButton(qevkitui::vantorQuiet(), l10n.t("qev.ivu.panel.consent.notNow"),
                                    VantorIcon::dismiss, "ivu-cast-not-now", true, [this] { model_.dismissBanner(); }));
    buttonRow->addStretch(1);
    column->addWidget(buttons);
    row->addWidget(body, 1);
    return plate;
}

// The plate's object name comes from the group's raw kind. Each row is followed directly by the
// shown line when the audition's shown key is that row's id.
QWidget* IvuCastPicker::group(const ivukit::IvuCastRows::VoiceGroup& group, VantorIcon icon,
                              const IvuCastPickerModel::VoiceScreen& face) {
    auto* plate = new IvuCastPlate({palette_.card, palette_.border, 1, 12});
    plate->setObjectName(castQ("ivu-cast-group-" + std::string(ivukit::IvuCastRows::raw(group.kind))));
    auto* column = castColumn(plate, 6, {12, 12, 12, 12});
    auto* heading = new QWidget;
    auto* headingRow = castRow(heading, 8);
    headingRow->addWidget(new qevkitui::VantorIconView(icon, IconHue::violet, 18));
    headingRow->addWidget(castText(group.title, palette_.ink, "", 14, FontWeight::semibold, 1), 1);
    headingRow->addWidget(castText(group.trailing, palette_.muted, "", 12, FontWeight::regular, 1));
    column->addWidget(heading);
    if (group.hearOff) column->addWidget(hearOffLine(*group.hearOff));
    for (const auto& row : group.rows) {
        column->addWidget(voiceRow(row, face));
        if (QWidget* shown = shownLineFor(row.id, palette_.muted)) column->addWidget(shown);
    }
    column->addStretch(1);
    return plate;
}

QWidget* IvuCastPicker::voiceColumns(const std::vector<ivukit::IvuCastRows::VoiceGroup>& groups,
                                     const IvuCastPickerModel::VoiceScreen& face) {
    auto* grid = new IvuCastGrid(380, true);
    grid->setObjectName("ivu-cast-voice-columns");
    for (const auto& g : groups) grid->addWidget(group(g, VantorIcon::voice, face));
    return grid;
}

// A playing or selected row gets the panel fill and a violet border; any other row keeps the
// default Look. Tapping a row selects its voice.
QWidget* IvuCastPicker::voiceRow(const ivukit::IvuCastRows::VoiceRow& row,
                                 const IvuCastPickerModel::VoiceScreen& face) {
    const bool highlighted = row.playing || row.selected;
    const std::string voiceId = row.voiceId;
    IvuCastPlate::Look look;
    if (highlighted) look = {palette_.panel, qevkit::color(IconHue::violet), 1, 9};
    auto* plate = new IvuCastTapPlate(look, [this, voiceId] { model_.selectVoice(voiceId); });
    plate->setObjectName(castQ("ivu-cast-voice-" + row.id));
    plate->setProperty("selected", row.selected);
    auto* line = castRow(plate, 8, {8, 4, 8, 4});
    // The sample plays at the current voice's speed: with a current speed of 1.25 a row's hear
    // button auditions at 1.25, and with no current voice at 1.0.
    const double speed = face.current ? face.current->speed : 1.0;
    for (const Part& part : row.parts) {
        // Hear parts become real hear buttons keyed by the row id, passing the voice id so hearing
        // can also select it. The label part alone gets stretch 1 so it fills the row.
        if (part.kind == Part::Kind::hear) {
            line->addWidget(hearButton(row.id, face.sampleText, ivukit::IvuCast{row.voiceId, speed}, part.enabled,
                                       part.text, row.voiceId));
        } else {
            line->addWidget(partView(part, false), part.kind == Part::Kind::label ? 1 : 0);
        }
    }
    // Each drawn voice row's id is recorded in drawnRows_ for this pass.
    drawnRows_.push_back(castQ(row.id));
    return plate;
}

// The reset button is enabled by canReset and the use button by canUse. usePrimary picks a primary
// rather than a tinted use button.
QWidget* IvuCastPicker::footer(const IvuCastPickerModel::VoiceScreen& face) {
    const auto& l10n = qevkit::L10n::shared();
    auto* grid = new IvuCastGrid(0, true);
    grid->setObjectName("ivu-cast-footer");
    auto* note = castText(l10n.t("qev.ivu.cast.footer"), palette_.muted, "ivu-cast-footer-note", 12);
    note->setMinimumWidth(240);
    grid->addWidget(note, 320);
    auto* buttons = new QWidget;
    auto* buttonRow = castRow(buttons, 8);
    buttonRow->addStretch(1);
    buttonRow->addWidget(castButton(qevkitui::vantorQuiet(), face.footer.resetLabel, VantorIcon::refresh,
                                    "ivu-cast-reset", face.footer.canReset, [this] { model_.resetVoice(); }));
    const auto kind = face.footer.usePrimary ? qevkitui::vantorPrimary() : qevkitui::vantorTinted(IconHue::violet);
    buttonRow->addWidget(castButton(kind, l10n.t("qev.ivu.cast.useVoice"), VantorIcon::selected, "ivu-cast-use-voice",
                                    face.footer.canUse, [this] { model_.useVoice(); }));
    grid->addWidget(buttons);
    return grid;
}

// The reason is substituted into the localised hearOff template, and the same finished text
// becomes the line's accessible name.
QWidget* IvuCastPicker::hearOffLine(const std::string& why) {
    auto* line = new QWidget;
    line->setObjectName("ivu-cast-hear-off");
    auto* row = castRow(line, 6);
    row->addWidget(new qevkitui::VantorIconView(VantorIcon::voiceMissing, IconHue::violet, 14), 0, Qt::AlignTop);
    const std::string text = qevkit::L10n::shared().t("qev.ivu.cast.hearOff", {{"why", why}});
    row->addWidget(castText(text, palette_.muted, "", 12), 1);
    line->setAccessibleName(castQ(text));
    return line;
}

// The small variant is the one the persona cards use: gender drops from 12 to 11 point, and labels
// drop from 13 to 11 point in the muted colour.
QWidget* IvuCastPicker::partView(const Part& part, bool small) {
    switch (part.kind) {
        case Part::Kind::gender: {
            auto* plate = new IvuCastPlate({palette_.panel, std::nullopt, 1, 7});
            auto* row = castRow(plate, 0, {7, 2, 7, 2});
            row->addWidget(castText(part.text, palette_.ink, "", small ? 11 : 12, FontWeight::semibold, 1));
            plate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            return plate;
        }
        case Part::Kind::label:
            return castText(part.text, small ? palette_.muted : palette_.ink, "", small ? 11 : 13, FontWeight::regular,
                            1);
        case Part::Kind::badge: return badge(part.text, VantorIcon::selected, palette_.panel, palette_.ink);
        // A hear part is not drawn here and yields an empty widget; voiceRow builds hear buttons
        // itself before reaching this function.
        case Part::Kind::hear: break;
    }
    return new QWidget;
}

// The fixed size policy keeps badges at their content size instead of stretching across the row.
QWidget* IvuCastPicker::badge(const std::string& text, VantorIcon icon, qevkit::ColorToken fill,
                              qevkit::ColorToken ink) {
    auto* plate = new IvuCastPlate({fill, std::nullopt, 1, 8});
    auto* row = castRow(plate, 4, {7, 3, 8, 3});
    row->addWidget(new qevkitui::VantorIconView(icon, IconHue::violet, 11));
    row->addWidget(castText(text, ink, "", 11, FontWeight::semibold, 1));
    plate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    plate->setAccessibleName(castQ(text));
    return plate;
}

// A chip is a badge without the icon, with slightly different padding.
QWidget* IvuCastPicker::chip(const std::string& text, qevkit::ColorToken fill, qevkit::ColorToken ink) {
    auto* plate = new IvuCastPlate({fill, std::nullopt, 1, 8});
    auto* row = castRow(plate, 0, {8, 3, 8, 3});
    row->addWidget(castText(text, ink, "", 11, FontWeight::semibold, 1));
    plate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return plate;
}

// The first caller whose key matches the audition's shown key gets the line and sets shownPlaced_.
// Later calls, and any call when nothing is shown, get nullptr.
QWidget* IvuCastPicker::shownLineFor(const std::string& key, qevkit::ColorToken ink) {
    const auto& shown = model_.audition().shown();
    if (!shown || shownPlaced_ || model_.audition().shownKey() != key) return nullptr;
    shownPlaced_ = true;
    return castText(*shown, ink, "ivu-cast-shown", 12);
}

// This is the fallback that places the shown text whatever its key, unless a keyed call already
// placed it in this pass.
QWidget* IvuCastPicker::shownLine() {
    const auto& shown = model_.audition().shown();
    if (!shown || shownPlaced_) return nullptr;
    shownPlaced_ = true;
    return castText(*shown, palette_.muted, "ivu-cast-shown", 12);
}

// The button shows stop while the audition is playing this key, and hear otherwise. It is enabled
// only when the flag is set and both a text and a cast are present.
qevkitui::VantorButton* IvuCastPicker::hearButton(const std::string& key, const std::optional<std::string>& text,
                                                  const std::optional<ivukit::IvuCast>& cast, bool enabled,
                                                  const std::string& label, const std::optional<std::string>& select) {
    const bool playing = model_.audition().playing() == key;
    auto* button =
        castButton(qevkitui::vantorTinted(IconHue::violet), label, playing ? VantorIcon::stop : VantorIcon::hear, "",
                   enabled && text && cast, [this, key, text, cast, select] { model_.hear(key, text, cast, select); });
    // Naming the button after its key lets rebuild return the focus to the same hear button.
    button->setObjectName(castQ("ivu-cast-hear-" + key));
    return button;
}

}  // namespace ivukitui
