/*
 * Builds the assistant scene from the flow model. chosenPersonaId turns the answers into a
 * persona, using the port's default when none is set, and only if the port still offers it.
 * refresh empties the column and lays out the persona chips, the greeting, the voice picker, the
 * notes and the speech and microphone chips. Each chip click copies the model's answers, changes
 * one field and hands the whole copy back through setAnswers. The voice picker survives refreshes
 * while its persona stays chosen. A playing sample is stopped on destruction, on a non-spontaneous
 * hide and before any persona change.
 */
#include "vantorel/screens/onboarding/onboarding_ivu_scene.h"

#include <algorithm>

#include <QHideEvent>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/kit/crew_layouts.h"
#include "ivukit-ui/crewboard/kit/crew_plate.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/onboarding/flow/onboarding_flow_model.h"
#include "qevkit/onboarding/flow/onboarding_words.h"
#include "vantorel/screens/onboarding/onboarding_parts.h"

namespace vantorel {

namespace {

namespace Onboarding = qevkit::onboarding;
using namespace onboardingparts;

// The style is tinted in `hue` when selected and quiet otherwise. The button is checkable and
// starts checked to match `selected`, so a rebuilt chip shows lit without any click. The title
// doubles as the accessible name.
qevkitui::VantorButton* ivuChip(const QString& title, qevkit::VantorIcon icon, qevkit::IconHue hue, bool selected,
                                const QString& name) {
    auto* chip = new qevkitui::VantorButton(selected ? qevkitui::vantorTinted(hue) : qevkitui::vantorQuiet());
    chip->setContent(new qevkitui::VantorLabel(title, icon, hue));
    chip->setObjectName(name);
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setAccessibleName(title);
    return chip;
}

// Chips left to right, breaking lines where the width runs out.
QWidget* chipWrap(const char* name) {
    auto* wrap = new QWidget;
    wrap->setObjectName(name);
    // Built with `wrap` as its parent, the CrewWrap becomes wrap's layout. Callers reach it later
    // through `layout()` to add chips.
    new ivukitui::CrewWrap(8, wrap);
    return wrap;
}

// Joins group and choice with a dash: group "onboarding-mic" and a raw name "x" give
// "onboarding-mic-x". The string_view is copied by pointer and size because it need not end in a
// null.
QString chipName(const char* group, std::string_view choice) {
    return QString::fromLatin1(group) + QLatin1Char('-') +
           QString::fromLatin1(choice.data(), static_cast<qsizetype>(choice.size()));
}

// One chip a choice of `names` (`byDefault` marked as the default, the
// `chosen` one lit); pressing a chip hands its choice to `choose`.
template <typename Choice, typename Names, typename WordOf, typename Choose>
QWidget* choiceChips(const char* name, const Names& names, Choice chosen, Choice byDefault, qevkit::VantorIcon icon,
                     qevkit::IconHue hue, const qevkit::L10n& l10n, WordOf wordOf, Choose choose, QObject* owner) {
    auto* wrap = chipWrap(name);
    // Each entry of `names` pairs a choice with its raw name. The raw name only builds the object
    // name, while `wordOf` gives the visible word.
    for (const auto& [choice, raw] : names) {
        const std::string word = wordOf(choice);
        auto* chip = ivuChip(otext(choice == byDefault ? Onboarding::OnboardingWords::defaultForm(l10n, word) : word),
                             icon, hue, chosen == choice, chipName(name, raw));
        // `choose` and `choice` are captured by value so the handler outlives this loop. With
        // `owner` as the context, the connection goes away when the owner is deleted.
        QObject::connect(chip, &QAbstractButton::clicked, owner, [choose, choice] { choose(choice); });
        wrap->layout()->addWidget(chip);
    }
    return wrap;
}

// A label over its chips and a muted line under them.
QWidget* choiceGroup(const QString& label, QWidget* chips, qevkitui::KitText* below) {
    // The label is 12-point semibold ink, with 8 between the rows and no margins.
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(onboardingText(label, 12, true, qevkit::VantorColor::ink));
    column->addWidget(chips);
    column->addWidget(below);
    return group;
}

}  // namespace

// The port is shared from the model's host once, at construction. refresh runs here so the scene
// has content before it is first shown.
OnboardingIvuScene::OnboardingIvuScene(Onboarding::OnboardingFlowModel& model, MakeVoicePicker makeVoicePicker,
                                       QWidget* parent)
    : QWidget(parent), model_(model), port_(model.host().ivu), makeVoicePicker_(std::move(makeVoicePicker)) {
    setObjectName("onboarding-ivu-scene");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(16);
    refresh();
}

// Destroying the scene must not leave a sample playing.
OnboardingIvuScene::~OnboardingIvuScene() { stopHearing(); }

void OnboardingIvuScene::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Spontaneous hides come from the window system, such as minimising, so a sample keeps playing
    // through them. Hides made by the application stop it.
    if (!event->spontaneous()) stopHearing();
}

void OnboardingIvuScene::stopHearing() {
    if (port_) port_->stopHearing();
}

// Returns nothing without a port or ivu answers. An unset personaId means the port's default. An
// id the port no longer lists also yields nothing, so no chip is lit and no greeting or picker is
// built.
std::optional<std::string> OnboardingIvuScene::chosenPersonaId() const {
    if (!port_ || !model_.answers().ivu) return std::nullopt;
    const std::string chosen = model_.answers().ivu->personaId.value_or(port_->defaultPersonaId());
    const auto personas = port_->personas();
    if (std::ranges::find(personas, chosen, &Onboarding::OnboardingPersona::id) == personas.end())
        return std::nullopt;
    return chosen;
}

// Choosing the default while the port's values hold no persona clears the answer instead of
// storing the id. The unset answer still resolves to the default through chosenPersonaId.
void OnboardingIvuScene::choosePersona(const std::string& id) {
    // A sample of the persona before stops at once, even on the same chip.
    stopHearing();
    // The answers are edited on a copy and written back whole.
    auto answers = model_.answers();
    if (!answers.ivu || !port_) return;
    if (id != port_->defaultPersonaId())
        answers.ivu->personaId = id;
    else if (port_->values().personaId)
        // The assistant holds another persona: the default is written out.
        answers.ivu->personaId = id;
    else
        answers.ivu->personaId.reset();
    model_.setAnswers(std::move(answers));
}

void OnboardingIvuScene::refresh() {
    // The chosen persona is read before the column is cleared, because it decides whether the
    // picker is kept.
    const auto chosen = chosenPersonaId();
    // The picker stays while its persona stays chosen, so a voice row being
    // heard is not torn down by an unrelated answer.
    const bool keepPicker = picker_ && chosen && *chosen == pickerPersona_;
    // The kept picker leaves the column first; otherwise clearLayout would hide it and schedule
    // its deletion.
    if (keepPicker) column_->removeWidget(picker_);
    clearLayout(column_);
    // A picker that is not kept is hidden at once and deleted later, and the pointer is cleared
    // now so a new one is built below. For example, switching from persona A to B drops A's picker
    // and builds one for B.
    if (!keepPicker && picker_) {
        picker_->hide();
        picker_->deleteLater();
        picker_ = nullptr;
    }
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    // Without a port or ivu answers only the unavailable note remains. Any picker is already gone,
    // since no persona can be chosen then.
    if (!port_ || !model_.answers().ivu) {
        column_->addWidget(onboardingNote(otext(l10n.t("qev.onboard.ivu.unavailable")), false,
                                          "onboarding-ivu-unavailable"));
        return;
    }
    column_->addWidget(personaChips());
    if (chosen) {
        column_->addWidget(greeting(*chosen));
        // A picker is built only when none was kept. A factory that is absent or returns null
        // leaves the scene without a picker.
        if (!picker_ && makeVoicePicker_)
            if (QWidget* picker = makeVoicePicker_(*chosen)) {
                auto* frame = new ivukitui::CrewPlate({std::nullopt, 1, 12, OnboardingStyle::flow().line, 1});
                frame->setObjectName("onboarding-ivu-voice-picker");
                auto* inside = new QVBoxLayout(frame);
                inside->setContentsMargins(12, 12, 12, 12);
                inside->addWidget(picker);
                picker_ = frame;
                pickerPersona_ = *chosen;
            }
        // A kept picker goes back in the same place, right after the greeting.
        if (picker_) column_->addWidget(picker_);
    }
    // An unreadable port adds its note but still shows the chips and choices above.
    if (!port_->readable())
        column_->addWidget(onboardingNote(otext(l10n.t("qev.onboard.ivu.unreadable")), false,
                                          "onboarding-ivu-unreadable"));
    column_->addWidget(onboardingNote(otext(l10n.t("qev.onboard.ivu.note")), false, "onboarding-ivu-note"));
    column_->addWidget(optIns());
}

// Builds one chip per persona the port offers. The default persona's name takes its default form,
// and the object name is "onboarding-persona-" plus the id. A chip is lit only when the chosen id,
// if any, equals its id.
QWidget* OnboardingIvuScene::personaChips() {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    auto* wrap = chipWrap("onboarding-ivu-personas");
    const auto chosen = chosenPersonaId();
    for (const auto& persona : port_->personas()) {
        const QString title = otext(persona.id == port_->defaultPersonaId()
                                        ? Onboarding::OnboardingWords::defaultForm(l10n, persona.name)
                                        : persona.name);
        auto* chip = ivuChip(title, qevkit::VantorIcon::ivu, qevkit::IconHue::violet, chosen == persona.id,
                             otext("onboarding-persona-" + persona.id));
        // The id is captured by copy, since the persona list is a temporary.
        connect(chip, &QAbstractButton::clicked, this, [this, id = persona.id] { choosePersona(id); });
        wrap->layout()->addWidget(chip);
    }
    return wrap;
}

// The caller passes an id from chosenPersonaId, which has checked it against the port's personas,
// so the search finds it. A persona without a sample greets with the localized hello line, set in
// curly quotes.
QWidget* OnboardingIvuScene::greeting(const std::string& personaId) {
    const auto personas = port_->personas();
    const auto persona = std::ranges::find(personas, personaId, &Onboarding::OnboardingPersona::id);
    const std::string line =
        persona->sample.value_or(qevkit::L10n::shared().t("qev.onboard.ivu.hello"));
    auto* card = new ivukitui::CrewPlate({OnboardingStyle::flow().raised, 1, 12, std::nullopt, 1});
    card->setObjectName("onboarding-ivu-greeting");
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(16, 16, 16, 16);
    inside->addWidget(
        onboardingText(otext("\u201C" + line + "\u201D"), 13, false, qevkit::VantorColor::ink, "onboarding-ivu-hello"));
    return card;
}

// Dereferences the ivu answers without a check; refresh only calls this after confirming they
// exist.
QWidget* OnboardingIvuScene::optIns() {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    const Onboarding::OnboardingIvuValues& values = *model_.answers().ivu;
    auto* box = new QWidget;
    box->setObjectName("onboarding-ivu-optins");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The default mark goes on silent. The detail line describes the speech value current when the
    // chips were built.
    auto* speech = choiceChips(
        "onboarding-speak", Onboarding::kOnboardingSpeakNames, values.speak, Onboarding::OnboardingSpeak::silent,
        qevkit::VantorIcon::voice, qevkit::IconHue::violet, l10n,
        [&l10n](Onboarding::OnboardingSpeak speak) { return Onboarding::OnboardingWords::speak(l10n, speak); },
        [this](Onboarding::OnboardingSpeak speak) {
            // The handler rereads the model and does nothing if the ivu answers have gone since
            // the chips were made.
            auto answers = model_.answers();
            if (!answers.ivu) return;
            answers.ivu->speak = speak;
            model_.setAnswers(std::move(answers));
        },
        this);
    column->addWidget(choiceGroup(otext(l10n.t("qev.onboard.speech.title")), speech,
                                  onboardingText(otext(Onboarding::OnboardingWords::speakDetail(l10n, values.speak)),
                                                 12, false, qevkit::VantorColor::muted, "onboarding-speak-detail")));

    // The microphone chips follow the same pattern, with off marked as the default and a fixed
    // lede line below.
    auto* mics = choiceChips(
        "onboarding-mic", Onboarding::kOnboardingMicNames, values.mic, Onboarding::OnboardingMic::off,
        qevkit::VantorIcon::mic, qevkit::IconHue::magenta, l10n,
        [&l10n](Onboarding::OnboardingMic mic) { return Onboarding::OnboardingWords::mic(l10n, mic); },
        [this](Onboarding::OnboardingMic mic) {
            auto answers = model_.answers();
            if (!answers.ivu) return;
            answers.ivu->mic = mic;
            model_.setAnswers(std::move(answers));
        },
        this);
    column->addWidget(choiceGroup(otext(l10n.t("qev.onboard.microphone.title")), mics,
                                  onboardingText(otext(l10n.t("qev.onboard.microphone.lede")), 12, false,
                                                 qevkit::VantorColor::muted, "onboarding-mic-lede")));
    // Closes the choices with a note carrying the settings icon.
    column->addWidget(onboardingNote(otext(l10n.t("qev.onboard.ivu.movedToSettings")), false, "onboarding-ivu-moved",
                                     qevkit::VantorIcon::settings));
    return box;
}

}  // namespace vantorel
