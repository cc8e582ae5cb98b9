/*
 * Builds one onboarding scene as a column of Qt widgets over a shared OnboardingFlowModel: the
 * hero row, the title and lede, a body that depends on the scene, a notes area and the
 * Back/Continue bar. The constructor lays out the fixed parts once, and buildBody adds the widgets
 * for the scene, including the choices_ layout whose contents follow the answers. refresh runs
 * last in the constructor. It rebuilds only choices_ and notes_, forwards to the crew card or the
 * assistant scene when present, and recomputes whether Continue is enabled. User actions go back
 * to the model in one of two ways: by copying its answers, changing one field and calling
 * setAnswers, or by calling back, goContinue or toggleWatch.
 */
#include "vantorel/screens/onboarding/onboarding_scene_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include "ivukit-ui/crewboard/kit/crew_plate.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/middle_cut_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_icon_view.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/onboarding/flow/onboarding_flow_model.h"
#include "qevkit/onboarding/flow/onboarding_words.h"
#include "qevkit/review/records/home_relative_path.h"
#include "vantorel/screens/onboarding/onboarding_crew_card.h"
#include "vantorel/screens/onboarding/onboarding_ivu_scene.h"
#include "vantorel/screens/onboarding/onboarding_orb_hero.h"
#include "vantorel/screens/onboarding/onboarding_parts.h"

namespace vantorel {

namespace {

using qevkit::onboarding::OnboardingScene;

// The icon and hue shown beside the assistant's small orb on every scene after the welcome.
struct SceneIcon {
    qevkit::VantorIcon icon;
    qevkit::IconHue hue;
};

// The welcome scene shows the large orb instead, so it has no icon of its own. It falls through to
// the same icon and hue as the ivu scene, as does any value outside the enumeration.
SceneIcon sceneIconOf(OnboardingScene scene) {
    switch (scene) {
        case OnboardingScene::ivu: return {qevkit::VantorIcon::ivu, qevkit::IconHue::violet};
        case OnboardingScene::company: return {qevkit::VantorIcon::oracle, qevkit::IconHue::violet};
        case OnboardingScene::projects: return {qevkit::VantorIcon::projects, qevkit::IconHue::sky};
        case OnboardingScene::reviews: return {qevkit::VantorIcon::review, qevkit::IconHue::indigo};
        case OnboardingScene::crew: return {qevkit::VantorIcon::oracle, qevkit::IconHue::cyan};
        case OnboardingScene::welcome: break;
    }
    return {qevkit::VantorIcon::ivu, qevkit::IconHue::violet};
}

// The field is made without a parent, and the caller's layout takes it over. maxLength also cuts
// text passed to setText, so a stored answer over the limit is shown shortened.
QLineEdit* sceneField(const QString& placeholder, int limit, const char* name) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setMaxLength(limit);
    field->setMinimumHeight(32);
    return field;
}

// A choice that shows whether it is the chosen one.
qevkitui::VantorButton* sceneChoice(const QString& title, bool selected, qevkit::IconHue hue, const QString& name) {
    // Selected choices are drawn tinted in the given hue and the others quiet. The checked state
    // is set from the caller's flag each time the choice is built, so the look follows the model
    // rather than the button's own toggling.
    auto* button = new qevkitui::VantorButton(selected ? qevkitui::vantorTinted(hue) : qevkitui::vantorQuiet(), title);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(selected);
    return button;
}

}  // namespace

OnboardingSceneView::OnboardingSceneView(qevkit::onboarding::OnboardingFlowModel& model, OnboardingScene scene,
                                         const OnboardingOverlay::Options& options, QWidget* parent)
    : QWidget(parent), model_(model), scene_(scene), home_(options.home) {
    using namespace onboardingparts;
    // The object name carries the scene's raw value after "onboarding-scene-", so each scene view
    // can be found by name.
    setObjectName(otext("onboarding-scene-" + std::string(qevkit::rawValue(scene))));
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    const auto app = model.host().script.app;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 0, 40, 0);
    column->setSpacing(20);

    // The hero row: the assistant's orb with the fleet's state, large on the
    // welcome scene and small beside each later scene's icon.
    const auto fleet = options.fleetKind ? options.fleetKind() : qevkit::HonestState::Kind::neverOpened;
    auto* hero = new QHBoxLayout;
    hero->setSpacing(12);
    if (scene == OnboardingScene::welcome) {
        hero->addWidget(onboardingOrbHero(fleet, "onboarding-hero"));
    } else {
        hero->addWidget(onboardingOrbMark(fleet), 0, Qt::AlignVCenter);
        const SceneIcon icon = sceneIconOf(scene);
        hero->addWidget(new qevkitui::VantorIconView(icon.icon, icon.hue, 32), 0, Qt::AlignVCenter);
    }
    hero->addStretch(1);
    column->addLayout(hero);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(12);
    // The title may use the owner's name from the answers. It is read only here, so the title does
    // not follow later edits to that answer.
    heading->addWidget(
        onboardingText(otext(qevkit::onboarding::OnboardingWords::title(l10n, scene, app, model.answers().ownerName)),
                       22, true, qevkit::VantorColor::ink, "onboarding-title"));
    // The lede is worded with the script's step count.
    heading->addWidget(onboardingText(
        otext(qevkit::onboarding::OnboardingWords::lede(l10n, scene, app, model.host().script.stepCount())), 13, false,
        qevkit::VantorColor::muted, "onboarding-lede"));
    column->addLayout(heading);

    // The body goes between the heading and the notes, so the notes and the action bar always sit
    // under the scene's own parts.
    buildBody(column, options);

    // notes_ is emptied and refilled by each refresh with the still-needed line and the model's
    // notices.
    notes_ = new QVBoxLayout;
    notes_->setSpacing(8);
    column->addLayout(notes_);

    // The action bar: Back (Escape) from the second scene on, Continue (Return).
    auto* actions = new QHBoxLayout;
    // The Back button and its Escape shortcut exist only from the second step on; on step 0,
    // Escape does nothing in this view.
    if (model.stepIndex() >= 1) {
        auto* back = new qevkitui::VantorButton(qevkitui::vantorQuiet(), okey("qev.onboard.chrome.back"));
        back->setObjectName("onboarding-back");
        connect(back, &QAbstractButton::clicked, this, [this] { model_.back(); });
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // Escape clicks the button rather than calling the model, so both paths run the same
        // clicked handler.
        connect(escape, &QShortcut::activated, back, &QAbstractButton::click);
        actions->addWidget(back);
    }
    actions->addStretch(1);
    continue_ = new qevkitui::VantorButton(qevkitui::vantorPrimary(), okey("qev.onboard.chrome.continue"));
    continue_->setObjectName("onboarding-continue");
    connect(continue_, &QAbstractButton::clicked, this, [this] { model_.goContinue(); });
    // Both the main Return key and the keypad Enter key click Continue. QAbstractButton::click
    // does nothing while the button is disabled, so the keys obey canContinue just as the mouse
    // does.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, continue_, &QAbstractButton::click);
    }
    actions->addWidget(continue_);
    column->addLayout(actions);
    column->addStretch(1);
    // refresh must come last: it fills choices_ and notes_ and sets continue_'s enabled state, and
    // all three exist only after the steps above.
    refresh();
}

// A scene without choices never places their layout: it is ours to free.
OnboardingSceneView::~OnboardingSceneView() {
    // Once placed in the column, choices_ belongs to that layout and is freed with the widget
    // tree, so deleting it here too would free it twice.
    if (choices_ && !choices_->parent()) delete choices_;
}

void OnboardingSceneView::buildBody(QVBoxLayout* column, const OnboardingOverlay::Options& options) {
    using namespace onboardingparts;
    // choices_ is made for every scene, though only the welcome, projects, reviews and crew scenes
    // place it. refreshChoices adds nothing to it for the other two.
    choices_ = new QVBoxLayout;
    choices_->setSpacing(8);
    switch (scene_) {
        case OnboardingScene::welcome:
            column->addWidget(onboardingText(okey("qev.onboard.language.title"), 12, true, qevkit::VantorColor::ink));
            column->addLayout(choices_);
            // This note appears only when the stored language setting could not be read, and it
            // quotes the reason given.
            if (const auto current = model_.host().language.current(); current.unreadable)
                column->addWidget(onboardingNote(
                    otext(qevkit::L10n::shared().t("qev.onboard.language.unreadable", {{"why", *current.unreadable}})),
                    false, "onboarding-language-unreadable"));
            column->addWidget(onboardingNote(okey("qev.onboard.language.note"), false));
            break;
        case OnboardingScene::company: {
            // A required text answer: its label, and a field that writes it as the user types.
            using Field = std::string qevkit::onboarding::OnboardingAnswers::*;
            const auto addField = [&](const char* label, const char* placeholder, int limit, const char* name,
                                      Field field) {
                // The label reads as the field's label, a spaced middle dot, then the "required"
                // word, each from its translation key.
                column->addWidget(onboardingText(okey(label) + "  \u00B7  " + okey("qev.onboard.chrome.required"), 12,
                                                 true, qevkit::VantorColor::ink));
                auto* edit = sceneField(okey(placeholder), limit, name);
                // The field is seeded from the current answer. setText does not emit textEdited,
                // so seeding does not write back to the model.
                edit->setText(otext(model_.answers().*field));
                // Each keystroke copies the answers, sets the one member and hands the whole copy
                // to setAnswers. The member pointer is captured by value, so the handler stays
                // valid after addField returns.
                connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
                    auto a = model_.answers();
                    a.*field = text.toStdString();
                    model_.setAnswers(a);
                });
                column->addWidget(edit);
            };
            // The company name takes up to 80 characters and what the user builds up to 280.
            addField("qev.onboard.company.name.label", "qev.onboard.company.name.placeholder", 80,
                     "onboarding-company-name", &qevkit::onboarding::OnboardingAnswers::companyName);
            addField("qev.onboard.company.build.label", "qev.onboard.company.build.placeholder", 280,
                     "onboarding-company-build", &qevkit::onboarding::OnboardingAnswers::whatYouBuild);
            break;
        }
        case OnboardingScene::projects:
            column->addLayout(choices_);
            // The add-folder button appears only when the host supplies the callback, and the
            // click checks it again before calling it.
            if (model_.host().addFolder) {
                auto* add = new qevkitui::VantorButton(qevkitui::vantorTinted(qevkit::IconHue::sky));
                add->setContent(new qevkitui::VantorLabel(okey("qev.onboard.projects.addFolder"), qevkit::VantorIcon::add,
                                                          qevkit::IconHue::sky));
                add->setObjectName("onboarding-add-folder");
                connect(add, &QAbstractButton::clicked, this, [this] {
                    if (model_.host().addFolder) model_.host().addFolder();
                });
                column->addWidget(add, 0, Qt::AlignLeft);
            }
            column->addWidget(onboardingNote(okey("qev.onboard.projects.note"), false));
            break;
        case OnboardingScene::reviews:
            column->addLayout(choices_);
            // The signals line is optional twice over: the options may carry no factory, and the
            // factory may return null, in which case nothing is added.
            if (options.makeSignalsLine)
                if (QWidget* line = options.makeSignalsLine()) column->addWidget(line);
            break;
        case OnboardingScene::ivu:
            // The assistant scene keeps its own widgets; refresh reaches it only through
            // ivuScene_, which is set on this scene alone.
            ivuScene_ = new OnboardingIvuScene(model_, options.makeVoicePicker);
            column->addWidget(ivuScene_);
            break;
        case OnboardingScene::crew:
            column->addLayout(choices_);
            // crewCard_ is non-null only on this scene, which is how refresh knows to refresh it.
            crewCard_ = new VeruruRizuVizedCard(model_);
            column->addWidget(crewCard_);
            column->addWidget(onboardingText(okey("qev.onboard.crew.sizes"), 12, true, qevkit::VantorColor::ink));
            // These are the same four sizes as the seat choices in refreshChoices, each worded by
            // OnboardingWords::crewLine.
            for (int seats : {10, 20, 30, 50})
                column->addWidget(
                    onboardingText(otext(qevkit::onboarding::OnboardingWords::crewLine(qevkit::L10n::shared(), seats)),
                                   12, false, qevkit::VantorColor::muted));
            break;
    }
}

void OnboardingSceneView::refreshChoices() {
    using namespace onboardingparts;
    // The old choice widgets go first, so each call rebuilds the choices from the current answers.
    clearLayout(choices_);
    const auto& answers = model_.answers();
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    switch (scene_) {
        case OnboardingScene::welcome: {
            auto* row = new QHBoxLayout;
            // There is one chip per language the model offers, named by the selection's id. The
            // chip equal to answers.language is shown selected.
            for (const auto& selection : model_.languages()) {
                auto* chip = sceneChoice(otext(model_.host().language.label(selection)), selection == answers.language,
                                         qevkit::IconHue::violet, otext("onboarding-language-" + selection.id()));
                // The selection is copied into the handler, so each chip keeps its own language
                // after the loop ends.
                connect(chip, &QAbstractButton::clicked, this, [this, selection] {
                    auto a = model_.answers();
                    a.language = selection;
                    model_.setAnswers(a);
                });
                row->addWidget(chip);
            }
            row->addStretch(1);
            choices_->addLayout(row);
            break;
        }
        case OnboardingScene::projects: {
            // No project list yet means the projects are still being read, so only a reading line
            // is shown.
            if (!model_.projects()) {
                choices_->addWidget(onboardingText(okey("qev.onboard.projects.reading"), 12, false,
                                                   qevkit::VantorColor::muted, "onboarding-projects-reading"));
                break;
            }
            // An empty list gets the "none" note, and the loop below then adds no rows.
            if (model_.projects()->empty())
                choices_->addWidget(
                    onboardingNote(okey("qev.onboard.projects.none"), false, "onboarding-projects-none"));
            for (const auto& project : *model_.projects()) choices_->addWidget(projectRow(project));
            break;
        }
        case OnboardingScene::reviews: {
            using qevkit::onboarding::OnboardingEngine;
            // Exactly one of the two engines shows as chosen: any engine other than local selects
            // the own-key choice.
            const bool local = answers.engine == OnboardingEngine::local;
            auto* localChoice = sceneChoice(okey("qev.onboard.reviews.local.title"), local, qevkit::IconHue::indigo,
                                            "onboarding-engine-local");
            auto* keyChoice = sceneChoice(okey("qev.onboard.reviews.key.title"), !local, qevkit::IconHue::orchid,
                                          "onboarding-engine-ownKey");
            // Both choices share this helper, which copies the answers so only the engine changes.
            const auto choose = [this](OnboardingEngine engine) {
                auto a = model_.answers();
                a.engine = engine;
                model_.setAnswers(a);
            };
            connect(localChoice, &QAbstractButton::clicked, this, [choose] { choose(OnboardingEngine::local); });
            connect(keyChoice, &QAbstractButton::clicked, this, [choose] { choose(OnboardingEngine::ownKey); });
            choices_->addWidget(localChoice, 0, Qt::AlignLeft);
            for (const char* key : {"qev.onboard.reviews.local.line1", "qev.onboard.reviews.local.line2",
                                    "qev.onboard.reviews.local.line3"})
                choices_->addWidget(onboardingText(okey(key), 12, false, qevkit::VantorColor::muted));
            choices_->addWidget(keyChoice, 0, Qt::AlignLeft);
            for (const char* key :
                 {"qev.onboard.reviews.key.line1", "qev.onboard.reviews.key.line2", "qev.onboard.reviews.key.line3"})
                choices_->addWidget(onboardingText(okey(key), 12, false, qevkit::VantorColor::muted));
            // Without a host engine the own-key choice is disabled and a not-yet note follows it.
            // Its selected look still follows the answers.
            if (!model_.host().engine) {
                keyChoice->setEnabled(false);
                choices_->addWidget(onboardingNote(okey("qev.onboard.reviews.key.notYet"), false));
            }
            break;
        }
        case OnboardingScene::crew: {
            auto* row = new QHBoxLayout;
            // A card is selected only when crewSize equals its size exactly. For example, a stored
            // size of 25 selects none of 10, 20, 30 or 50.
            for (int seats : {10, 20, 30, 50}) {
                auto* card = sceneChoice(otext(qevkit::onboarding::OnboardingWords::wholeNumber(l10n, seats)),
                                         answers.crewSize == seats, qevkit::IconHue::cyan,
                                         otext("onboarding-crew-size-" + std::to_string(seats)));
                connect(card, &QAbstractButton::clicked, this, [this, seats] {
                    auto a = model_.answers();
                    a.crewSize = seats;
                    model_.setAnswers(a);
                });
                row->addWidget(card);
            }
            row->addStretch(1);
            choices_->addLayout(row);
            break;
        }
        // The company and ivu scenes have no choices driven by the answers.
        default: break;
    }
}

// One project: its icon, name and path, the state of its review, and
// whether it is watched.
QWidget* OnboardingSceneView::projectRow(const qevkit::onboarding::OnboardingProject& project) {
    using namespace onboardingparts;
    // Colours for the plate and the muted path text both come from the flow style.
    const OnboardingStyle style = OnboardingStyle::flow();
    auto* row = new ivukitui::CrewPlate({style.card, 1, 12, style.line, 1});
    row->setObjectName(otext("onboarding-project-" + project.name));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    line->addWidget(new qevkitui::VantorIconView(qevkit::VantorIcon::projects, qevkit::IconHue::sky, 20), 0,
                    Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(onboardingText(otext(project.name), 13, true, qevkit::VantorColor::ink, "onboarding-project-name"));
    // With no home directory known, the full root is shown; otherwise abbreviatingHome shortens it
    // against home_.
    const std::string shown = home_.empty() ? project.root : qevkit::abbreviatingHome(project.root, home_);
    auto* path = new qevkitui::MiddleCutText(
        otext(shown), qevkitui::kitFont(11, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced), style.muted);
    path->setObjectName("onboarding-project-path");
    // The path is set in an 11-point monospaced font. Its minimum width of 40 lets the names
    // column narrow before the row is forced wider.
    path->setMinimumWidth(40);
    names->addWidget(path);
    line->addLayout(names, 1);
    line->addSpacing(8);
    QWidget* chip = onboardingStateChip(project.state);
    chip->setObjectName("onboarding-project-state");
    line->addWidget(chip, 0, Qt::AlignVCenter);
    // A watched project shows only a label. An unwatched one gets a toggle whose look shows
    // whether its root is already in answers.toWatch.
    if (project.watched) {
        line->addWidget(onboardingText(okey("qev.onboard.projects.watching"), 12, true, qevkit::VantorColor::muted,
                                       "onboarding-project-watching"),
                        0, Qt::AlignVCenter);
    } else {
        const bool will = model_.answers().toWatch.contains(project.root);
        auto* watch = new qevkitui::VantorButton(will ? qevkitui::vantorTinted(qevkit::IconHue::sky)
                                                      : qevkitui::vantorQuiet());
        watch->setContent(new qevkitui::VantorLabel(
            okey(will ? "qev.onboard.projects.willWatch" : "qev.onboard.projects.watch"),
            will ? qevkit::VantorIcon::selected : qevkit::VantorIcon::add, qevkit::IconHue::sky));
        watch->setObjectName(otext("onboarding-watch-" + project.name));
        watch->setCheckable(true);
        watch->setChecked(will);
        // The root is copied into the handler, so the button does not refer to the project after
        // the row is built.
        connect(watch, &QAbstractButton::clicked, this, [this, root = project.root] { model_.toggleWatch(root); });
        line->addWidget(watch, 0, Qt::AlignVCenter);
    }
    return row;
}

void OnboardingSceneView::refresh() {
    using namespace onboardingparts;
    // The choices are rebuilt first, then the child views, then the notes, and last the Continue
    // state.
    refreshChoices();
    if (crewCard_) crewCard_->refresh();
    if (ivuScene_) ivuScene_->refresh();
    clearLayout(notes_);
    // An empty string from stillNeeded means nothing is missing for this scene, and no note is
    // added.
    const std::string still =
        qevkit::onboarding::OnboardingWords::stillNeeded(qevkit::L10n::shared(), model_.missingFor(scene_));
    if (!still.empty()) notes_->addWidget(onboardingNote(otext(still), true, "onboarding-still-needed"));
    // Each of the model's notices gets its own note under the still-needed line.
    for (const std::string& notice : model_.notices())
        notes_->addWidget(onboardingNote(otext(notice), false, "onboarding-notice"));
    // Continue follows the flow's canContinue, not just this scene's answers.
    continue_->setEnabled(model_.canContinue());
}

}  // namespace vantorel
