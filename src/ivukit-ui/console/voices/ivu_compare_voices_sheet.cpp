/*
 * Builds the compare-voices dialog: a heading, a fixed-height scroll list with one row per persona
 * card, an optional shown line and a Done button. rebuild throws away the whole content and
 * creates it again from the settings, the casting and the auditioner's state, and it runs on every
 * auditioner change and settings change. The Hear and Use buttons post their work to the event
 * loop, so the rebuild they cause does not delete the clicked button inside its own signal. Rows,
 * word blocks and hear buttons carry a "compareKey" property, which partFrames reads to report
 * where they are. Hiding or destroying the dialog stops any audition.
 */
#include "ivukit-ui/console/voices/ivu_compare_voices_sheet.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "ivukit-ui/cast/picker/ivu_cast_plate.h"
#include "ivukit/cast/copy/ivu_panel_copy.h"
#include "ivukit/cast/rows/ivu_quotes.h"
#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

namespace IvuCompareVoicesParts {

// The return after the switch covers a value outside the enum, which maps to "row".
std::string raw(Part part) {
    switch (part) {
        case Part::row: return "row";
        case Part::words: return "words";
        case Part::hear: return "hear";
    }
    return "row";
}

// Reverses raw. For example, "hear" gives Part::hear and any other unknown text gives nullopt.
std::optional<Part> fromRaw(std::string_view text) {
    for (const Part part : {Part::row, Part::words, Part::hear})
        if (raw(part) == text) return part;
    return std::nullopt;
}

// For example, a persona id of "calm" with Part::hear gives "calm/hear".
std::string key(std::string_view personaId, Part part) { return std::string(personaId) + "/" + raw(part); }

}  // namespace IvuCompareVoicesParts

namespace {

using ivukit::IvuCastRows::Part;
using qevkit::FontWeight;
using qevkit::IconHue;
using qevkit::VantorIcon;

// This one property name is both set by compareMarked and read by partFrames.
const char* const compareKeyProperty = "compareKey";

QString compareQ(const std::string& text) { return QString::fromStdString(text); }

// Tags a widget with its id/part key and returns the same widget, so calls can wrap construction.
QWidget* compareMarked(QWidget* widget, const std::string& personaId, IvuCompareVoicesParts::Part part) {
    widget->setProperty(compareKeyProperty, compareQ(IvuCompareVoicesParts::key(personaId, part)));
    return widget;
}

qevkitui::KitText* compareText(const std::string& value, qevkit::ColorToken color, double size,
                               FontWeight weight = FontWeight::regular, const char* name = "") {
    return qevkitui::kitText(value, qevkitui::kitFont(size, weight), color, name, 0);
}

// Creates a layout already installed on host, with the same margin on all four sides.
template <class Layout>
Layout* compareLayout(QWidget* host, int spacing, int margin = 0) {
    auto* layout = new Layout(host);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// The accessible text is the same as the visible title. The button has no parent until a layout
// adopts it.
qevkitui::VantorButton* compareButton(qevkitui::VantorButtonKind kind, const std::string& title, VantorIcon icon,
                                      const std::string& name) {
    auto* button = new qevkitui::VantorButton(kind);
    button->setContent(new qevkitui::VantorLabel(compareQ(title), icon, IconHue::violet));
    button->setAccessibleText(compareQ(title));
    button->setObjectName(compareQ(name));
    return button;
}

// An icon and a text side by side, read out as one.
QWidget* compareIconLine(VantorIcon icon, int iconSize, qevkitui::KitText* text, int spacing, const char* name) {
    auto* line = new QWidget;
    line->setObjectName(name);
    line->setAccessibleName(text->text());
    auto* layout = compareLayout<QHBoxLayout>(line, spacing);
    layout->addWidget(new qevkitui::VantorIconView(icon, IconHue::violet, iconSize), 0, Qt::AlignVCenter);
    layout->addWidget(text, 1);
    return line;
}

}  // namespace

// This is an aliasing shared_ptr. It points at the runtime's casting but shares the runtime's
// ownership, so holding the casting keeps the whole runtime alive.
IvuCompareVoicesSheet::Parts IvuCompareVoicesSheet::Parts::forRuntime(
    const std::shared_ptr<ivukit::IvuVoiceRuntime>& runtime, ivukit::IvuFormPalette palette, int width,
    std::function<void()> done) {
    // The casting lives as long as the runtime that holds it.
    std::shared_ptr<ivukit::IvuCasting> casting(runtime, &runtime->casting());
    // The runtime goes in twice, once as the raw voice pointer and once as a shared pointer.
    return {runtime.get(), palette, std::move(casting), runtime, width, std::move(done)};
}

IvuCompareVoicesSheet::IvuCompareVoicesSheet(Parts parts, QWidget* parent)
    : QDialog(parent), parts_(std::move(parts)), audition_(parts_.auditioner) {
    setObjectName("ivu-compare-voices");
    setWindowModality(Qt::WindowModal);
    setWindowTitle(compareQ(qevkit::L10n::shared().t("qev.ivu.panel.compare.title")));
    setFixedWidth(parts_.width);
    layout_ = compareLayout<QVBoxLayout>(this, 0);
    // Every change in the auditioner rebuilds the whole content.
    audition_.setOnChange([this] { rebuild(); });
    // rebuild is called directly only when there is no runtime. With a runtime, rebuilds come from
    // the settings-change callback.
    if (parts_.voice)
        listening_ = parts_.voice->settingsChanges([this](const ivukit::IvuSettings&) { rebuild(); });
    else
        rebuild();
}

IvuCompareVoicesSheet::~IvuCompareVoicesSheet() {
    // The callback is cleared first, so nothing the auditioner does while stopping can call
    // rebuild on a dialog being destroyed.
    audition_.setOnChange({});
    if (parts_.voice && listening_) parts_.voice->stopSettingsChanges(*listening_);
    audition_.stop();
}

std::optional<std::string> IvuCompareVoicesSheet::hearText(const ivukit::IvuPersona& persona) {
    return ivukit::IvuCastRows::hearText(persona.id);
}

std::optional<std::string> IvuCompareVoicesSheet::hearOff() const { return audition_.off(); }

// Hiding the sheet, whether by Done, Escape or its parent, stops any greeting that is playing.
void IvuCompareVoicesSheet::hideEvent(QHideEvent* event) {
    audition_.stop();
    QDialog::hideEvent(event);
}

void IvuCompareVoicesSheet::rebuild() {
    // This is the reason hearing is off, if it is. It steers the heading and the quotes in the
    // rows.
    const std::optional<std::string> off = hearOff();
    const ivukit::IvuSettings settings = parts_.voice ? parts_.voice->settings() : ivukit::IvuSettings{};
    const std::string defaultId(ivukit::IvuPersonaDefaults::hostDefaultId);
    // The persona in use comes from the settings, with the host default as the fallback. Without a
    // casting there are no cards.
    const std::string inUse = ivukit::IvuVoiceRuntime::persona(settings, defaultId).id;
    cards_ = parts_.casting
                 ? ivukit::IvuCastRows::personaCards(ivukit::IvuPanelCopy::personas(), *parts_.casting, inUse,
                                                     defaultId, std::nullopt, audition_.playing(), off)
                 : std::vector<ivukit::IvuCastRows::PersonaCard>{};

    // The old content is taken out of the layout and hidden at once, but deleted later. This way a
    // rebuild started from an event inside it does not destroy widgets still on the call stack.
    if (content_) {
        layout_->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = new IvuCastPlate({parts_.palette.card, std::nullopt, 0, 0});
    content_->setObjectName("ivu-compare-content");
    auto* column = compareLayout<QVBoxLayout>(content_, 16, 24);
    column->addWidget(heading(off));

    auto* scroll = new QScrollArea;
    scroll->setObjectName("ivu-compare-list");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeping the vertical scroll bar always visible gives rows the same width whether or not the
    // list overflows listHeight.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setFixedHeight(listHeight);
    // The viewport and the list do not fill their backgrounds, so the card colour of the plate
    // shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* rows = compareLayout<QVBoxLayout>(list, 8);
    rows->setContentsMargins(0, 2, 0, 2);
    for (const auto& card : cards_) rows->addWidget(row(card, off));
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll);

    if (audition_.shown())
        column->addWidget(
            compareText(*audition_.shown(), parts_.palette.muted, 12, FontWeight::regular, "ivu-compare-shown"));

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* done =
        compareButton(qevkitui::VantorPrimaryButtonStyle{}, qevkit::L10n::shared().t("qev.ivu.panel.compare.done"),
                      VantorIcon::selected, "ivu-compare-done");
    // Done stops the audition, closes the dialog and only then runs the optional done callback.
    connect(done, &QAbstractButton::clicked, this, [this] {
        audition_.stop();
        accept();
        if (parts_.done) parts_.done();
    });
    // Return and Enter click Done whenever focus is inside the content. The shortcuts are created
    // again on each rebuild and die with the old content.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), content_);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, done, &QAbstractButton::click);
    }
    footer->addWidget(done);
    column->addLayout(footer);
    layout_->addWidget(content_);
}

QWidget* IvuCompareVoicesSheet::heading(const std::optional<std::string>& off) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    auto* block = new QWidget;
    auto* column = compareLayout<QVBoxLayout>(block, 8);
    auto* title = compareIconLine(VantorIcon::voice, 20,
                                  compareText(l10n.t("qev.ivu.panel.compare.title"), parts_.palette.ink, 17,
                                              FontWeight::bold, "ivu-compare-title"),
                                  8, "ivu-compare-heading");
    column->addWidget(title);
    column->addWidget(compareText(l10n.t("qev.ivu.panel.compare.draft"), parts_.palette.muted, 12, FontWeight::regular,
                                  "ivu-compare-draft"));
    // With hearing off, a line under the draft note gives the reason.
    if (off)
        column->addWidget(compareIconLine(
            VantorIcon::voiceMissing, 14,
            compareText(l10n.t("qev.ivu.cast.hearOff", {{"why", *off}}), parts_.palette.ink, 12, FontWeight::medium), 6,
            "ivu-compare-hear-off"));
    return block;
}

QWidget* IvuCompareVoicesSheet::row(const ivukit::IvuCastRows::PersonaCard& card,
                                    const std::optional<std::string>& off) {
    auto* plate = new IvuCastPlate({parts_.palette.panel, parts_.palette.border, 1, 10});
    plate->setObjectName(compareQ("ivu-compare-row-" + card.id));
    plate->setAccessibleName(compareQ(card.name));
    compareMarked(plate, card.id, IvuCompareVoicesParts::Part::row);
    auto* icon = new qevkitui::VantorIconView(VantorIcon::ivu, IconHue::violet, 28);
    QWidget* wordsBlock = words(card, off);
    QWidget* actionRow = actions(card);
    actionRow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* line = compareLayout<QHBoxLayout>(plate, 12, 12);
    // Below wideFrom, the words sit above the actions beside a top-aligned icon. At wider widths,
    // the icon, words and actions share one line. The "stacked" property records which layout was
    // used.
    if (parts_.width < wideFrom) {
        line->addWidget(icon, 0, Qt::AlignTop);
        auto* stacked = new QWidget;
        auto* column = compareLayout<QVBoxLayout>(stacked, 8);
        column->addWidget(wordsBlock);
        column->addWidget(actionRow, 0, Qt::AlignLeft);
        line->addWidget(stacked, 1);
        plate->setProperty("stacked", true);
    } else {
        line->addWidget(icon, 0, Qt::AlignVCenter);
        line->addWidget(wordsBlock, 1);
        line->addWidget(actionRow, 0, Qt::AlignVCenter);
        plate->setProperty("stacked", false);
    }
    return plate;
}

QWidget* IvuCompareVoicesSheet::words(const ivukit::IvuCastRows::PersonaCard& card,
                                      const std::optional<std::string>& off) {
    auto* block = new QWidget;
    block->setObjectName("ivu-compare-words");
    compareMarked(block, card.id, IvuCompareVoicesParts::Part::words);
    auto* column = compareLayout<QVBoxLayout>(block, 4);
    column->addWidget(compareText(card.name, parts_.palette.ink, 13, FontWeight::semibold, "ivu-compare-name"));
    if (card.tagline)
        column->addWidget(
            compareText(*card.tagline, parts_.palette.muted, 12, FontWeight::regular, "ivu-compare-tagline"));
    // The refusal text replaces the voice line only when the card has no voice parts and a refusal
    // is given.
    if (card.voiceParts.empty() && card.refused) {
        column->addWidget(
            compareText(*card.refused, parts_.palette.warning, 12, FontWeight::regular, "ivu-compare-refused"));
    } else {
        auto* voice = new QWidget;
        voice->setObjectName("ivu-compare-voice");
        auto* parts = compareLayout<QHBoxLayout>(voice, 8);
        QStringList said;
        // Gender parts become raised chips and label parts become muted text. Parts of any other
        // kind are skipped and left out of the accessible name.
        for (const Part& part : card.voiceParts) {
            if (part.kind == Part::Kind::gender) {
                auto* chip = new IvuCastPlate({qevkit::IvuColor::cardRaised, std::nullopt, 0, 6});
                auto* chipLayout = compareLayout<QHBoxLayout>(chip, 0);
                chipLayout->setContentsMargins(8, 4, 8, 4);
                chipLayout->addWidget(
                    qevkitui::kitText(part.text, qevkitui::kitFont(11, FontWeight::semibold), parts_.palette.ink));
                chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                parts->addWidget(chip);
            } else if (part.kind == Part::Kind::label) {
                parts->addWidget(compareText(part.text, parts_.palette.muted, 12));
            } else {
                continue;
            }
            said << compareQ(part.text);
        }
        parts->addStretch(1);
        // For example, a chip "Female" followed by a label "Warm" is read out as "Female, Warm".
        voice->setAccessibleName(said.join(", "));
        column->addWidget(voice);
    }
    // When hearing is off, the greeting is shown as a quote in place of playing it.
    if (off && card.greeting)
        column->addWidget(compareText(ivukit::IvuQuotes::quoted(*card.greeting), parts_.palette.ink, 12,
                                      FontWeight::regular, "ivu-compare-quote"));
    return block;
}

QWidget* IvuCompareVoicesSheet::actions(const ivukit::IvuCastRows::PersonaCard& card) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    auto* box = new QWidget;
    auto* layout = compareLayout<QHBoxLayout>(box, 8);
    // The row is playing when the auditioner's key matches this persona's key. It then shows a
    // stop icon with the card's hear text, and otherwise the plain Hear label.
    const bool playing = audition_.playing() == ivukit::IvuCastRows::personaKey(card.id);
    auto* hearButton =
        playing ? compareButton(qevkitui::VantorTintedButtonStyle{IconHue::violet}, card.hear.text, VantorIcon::stop,
                                "ivu-compare-hear-" + card.id)
                : compareButton(qevkitui::VantorTintedButtonStyle{IconHue::violet},
                                l10n.t("qev.ivu.panel.compare.hear"), VantorIcon::hear, "ivu-compare-hear-" + card.id);
    hearButton->setEnabled(card.hear.enabled);
    compareMarked(hearButton, card.id, IvuCompareVoicesParts::Part::hear);
    // The card is captured by value because cards_ is replaced on every rebuild.
    connect(hearButton, &QAbstractButton::clicked, this, [this, card] { hear(card); });
    layout->addWidget(hearButton);
    // A badge marks the persona in use and takes the place of its Use button.
    if (card.badge) {
        auto* mark = new IvuCastPlate({qevkit::IvuColor::cardRaised, std::nullopt, 0, 6});
        mark->setObjectName("ivu-compare-in-use");
        mark->setAccessibleName(compareQ(*card.badge));
        auto* markLayout = compareLayout<QHBoxLayout>(mark, 4);
        markLayout->setContentsMargins(12, 6, 12, 6);
        markLayout->addWidget(new qevkitui::VantorIconView(VantorIcon::selected, IconHue::violet, 16));
        markLayout->addWidget(
            compareText(*card.badge, parts_.palette.ink, 13, FontWeight::semibold, "ivu-compare-badge"));
        layout->addWidget(mark);
    } else {
        auto* useButton = compareButton(qevkitui::VantorQuietButtonStyle{}, l10n.t("qev.ivu.panel.compare.use"),
                                        VantorIcon::selected, "ivu-compare-use-" + card.id);
        connect(useButton, &QAbstractButton::clicked, this, [this, id = card.id] { use(id); });
        layout->addWidget(useButton);
    }
    return box;
}

void IvuCompareVoicesSheet::hear(const ivukit::IvuCastRows::PersonaCard& card) {
    // Nothing happens without a greeting, without a casting, or when the persona has no English
    // cast.
    if (!card.greeting || !parts_.casting) return;
    const std::optional<ivukit::IvuCast> cast = parts_.casting->cast(card.id, "en");
    if (!cast) return;
    // The rows are rebuilt from inside; leave the pressed button first.
    QMetaObject::invokeMethod(
        this,
        [this, key = ivukit::IvuCastRows::personaKey(card.id), text = *card.greeting, cast = *cast] {
            audition_.toggle(key, text, cast);
        },
        Qt::QueuedConnection);
}

// Posted to the event loop like hear. Changing the persona id changes the settings, and the
// settings callback then rebuilds the rows so the badge moves.
void IvuCompareVoicesSheet::use(const std::string& personaId) {
    QMetaObject::invokeMethod(
        this,
        [this, personaId] {
            audition_.stop();
            if (parts_.voice) parts_.voice->update([&personaId](ivukit::IvuSettings& s) { s.personaId = personaId; });
        },
        Qt::QueuedConnection);
}

// Only marked widgets visible within the dialog are reported, in dialog coordinates. Old content
// waiting for deletion is hidden, so it is skipped. If two widgets share a key, the later one in
// findChildren order wins.
std::map<std::string, QRect> IvuCompareVoicesSheet::partFrames() const {
    std::map<std::string, QRect> out;
    for (QWidget* widget : findChildren<QWidget*>()) {
        const QVariant key = widget->property(compareKeyProperty);
        if (!key.isValid() || !widget->isVisibleTo(this)) continue;
        out[key.toString().toStdString()] = QRect(widget->mapTo(this, QPoint(0, 0)), widget->size());
    }
    return out;
}

}  // namespace ivukitui
