/*
 * Builds a Qt settings form whose widgets are thrown away and made again from the model's state on
 * each update. The constructor stacks three areas: a top column for the unreadable warning, the
 * connect card, and a lower column for the slot cards. It then subscribes to the model's update
 * callback. Each update schedules one deferred rebuild, which replaces the content and then lets
 * syncSheets open, keep or close a single window-modal dialog. User input from combos, fields,
 * buttons and checkboxes goes straight to model methods, and the form shows a change only after
 * the next update redraws it.
 */
#include "ivukit-ui/engineform/form/zephra_ai_engine_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ivukit-ui/engineform/form/zephra_ai_connect_card.h"
#include "ivukit-ui/engineform/form/zephra_ai_form_parts.h"
#include "ivukit/engineform/copy/zephra_ai_connect_copy.h"
#include "ivukit/engineform/copy/zephra_ai_form_copy.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/providers/catalog/zephra_ai_brand_names.h"
#include "qevkit/providers/catalog/zephra_ai_engine.h"
#include "qevkit/providers/connection/zephra_ai_provider_catalog.h"

namespace ivukitui {

namespace {

namespace Parts = ZephraAIFormParts;
namespace FormCopy = ivukit::ZephraAIFormCopy;
using ivukit::ZephraAIFormSlot;
using qevkit::ZephraAIPickState;
using qevkit::ZephraAIProvider;

// Looks the provider's raw value up in the brand table and falls back to the raw value itself, so
// a provider with no brand entry still shows some text.
std::string formBrand(ZephraAIProvider provider) {
    const auto& names = qevkit::ZephraAIBrandNames::providerNames();
    const auto found = names.find(std::string(qevkit::rawValue(provider)));
    return found == names.end() ? std::string(qevkit::rawValue(provider)) : found->second;
}

// Gives the provider pick only when the state is chosen and actually holds a pick; any other kind,
// or a chosen state with an empty pick, gives nullptr. rebuild uses this to decide whether a slot
// gets a consent card, and the consent card and sheet read the provider brand from it.
const qevkit::ZephraAIPick::Provider* formViewProviderPick(const ZephraAIPickState& state) {
    if (state.kind != ZephraAIPickState::Kind::chosen || !state.pick) return nullptr;
    return state.pick->provider();
}

// "◉" when chosen, "○" when not.
QWidget* formMark(const ivukit::IvuFormPalette& palette, bool selected) {
    return Parts::text(selected ? "◉" : "○", selected ? palette.accent : palette.border, 14, false, "", 1);
}

// A row that is a button without chrome.
QPushButton* formFlatRow(const std::string& name, bool enabled, std::function<void()> action, QWidget* content) {
    // The button gets an empty title, so what it shows is only the content widget laid into it by
    // Parts::row.
    auto* push = Parts::button("", name, enabled, false, std::move(action));
    push->setFlat(true);
    auto* layout = Parts::row(push, 0);
    layout->addWidget(content);
    // The minimum height is taken from the content's size hint plus 6, so the flat button is tall
    // enough for the row laid inside it.
    push->setMinimumHeight(content->sizeHint().height() + 6);
    push->setStyleSheet("QPushButton { text-align: left; border: none; padding: 2px; }");
    return push;
}

// The dialog is parented to the owner's top-level window, is 480 wide and is deleted on close, so
// a QPointer to it clears once it closes. Its content column (spacing 12, margin 24) comes back
// through the out-parameter, and the caller fills it.
QDialog* formSheet(QWidget* owner, QVBoxLayout** content) {
    auto* dialog = new QDialog(owner->window());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFixedWidth(480);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    *content = Parts::column(dialog, 12, 24);
    return dialog;
}

}  // namespace

ZephraAIEngineForm::ZephraAIEngineForm(ivukit::IvuFormPalette palette, qevkit::SharedSettings shared,
                                       ivukit::ZephraAIFormServices services, std::string writtenBy, QWidget* parent)
    : QWidget(parent), palette_(palette), model_(std::move(shared), std::move(services), std::move(writtenBy)) {
    setObjectName("zephraai-engine-form");
    auto* layout = Parts::column(this, 16);
    auto* topHost = new QWidget;
    top_ = Parts::column(topHost, 0);
    layout->addWidget(topHost);
    // The connect card reloads the model with false, while showEvent and the refresh button pass
    // true.
    connect_ = new ZephraAIConnectCard(palette_, model_.services(), [this] { model_.reload(false); });
    layout->addWidget(connect_);
    auto* belowHost = new QWidget;
    below_ = Parts::column(belowHost, 0);
    layout->addWidget(belowHost);
    layout->addStretch();
    // The callback is set before the first reload, so later model updates go through
    // scheduleRebuild; the direct rebuild() call draws the first content at once instead of
    // waiting for the deferred pass.
    model_.setOnUpdate([this] { scheduleRebuild(); });
    model_.reload(false);
    rebuild();
}

ZephraAIEngineForm::~ZephraAIEngineForm() {
    // Clearing the callback stops model updates from scheduling rebuilds into a widget that is
    // being destroyed.
    model_.setOnUpdate({});
    // The sheet is parented to the window rather than to this form, so it is removed here
    // explicitly.
    if (sheet_) sheet_->deleteLater();
}

void ZephraAIEngineForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.reload(true);
}

void ZephraAIEngineForm::scheduleRebuild() {
    // Many updates before the event loop runs collapse into a single rebuild, with pending_ as the
    // shared flag.
    Parts::redrawSoon(this, pending_, [this] { rebuild(); });
}

void ZephraAIEngineForm::rebuild() {
    // Old widgets are hidden and unnamed at once but deleted later. Until deletion runs they
    // neither show nor match objectName lookups alongside their replacements, and their QPointers
    // clear once they are gone.
    for (QPointer<QWidget>* old : {&unreadable_, &content_}) {
        if (!*old) continue;
        (*old)->hide();
        (*old)->setObjectName({});
        (*old)->deleteLater();
    }
    const auto& state = model_.state();
    if (model_.unreadable()) {
        unreadable_ = Parts::hint(palette_, FormCopy::unreadable(), "zephraai-unreadable", true);
        // The warning goes into the top column above the connect card, while everything else goes
        // into the lower column.
        top_->addWidget(unreadable_);
    }
    content_ = new QWidget;
    auto* column = Parts::column(content_, 16);
    // Parts::card writes each card's inner column into box, so box always refers to the card made
    // by the call just before it.
    QVBoxLayout* box = nullptr;
    column->addWidget(Parts::card(palette_, FormCopy::reviewsOverline(), "zephraai-card-reviews", &box));
    box->addWidget(slotBody(ZephraAIFormSlot::reviews));
    column->addWidget(Parts::card(palette_, FormCopy::ivuOverline(), "zephraai-card-ivu", &box));
    box->addWidget(slotBody(ZephraAIFormSlot::ivu));
    // A consent card appears only for a slot whose pick is a chosen provider. The ivu consent card
    // comes before the reviews one, even though the slot cards run reviews first.
    if (formViewProviderPick(state.ivu)) {
        column->addWidget(Parts::card(palette_, FormCopy::consentIvuOverline(), "zephraai-consent-ivu", &box));
        box->addWidget(consentCard(ZephraAIFormSlot::ivu));
    }
    if (formViewProviderPick(state.reviews)) {
        column->addWidget(Parts::card(palette_, FormCopy::consentReviewsOverline(), "zephraai-consent-reviews", &box));
        box->addWidget(consentCard(ZephraAIFormSlot::reviews));
    }
    if (state.note) column->addWidget(Parts::hint(palette_, *state.note, "zephraai-note", true));
    below_->addWidget(content_);
    // Sheets are synced after every rebuild, so a change to consentAsk or addingServer opens or
    // closes a dialog in the same pass.
    syncSheets();
}

void ZephraAIEngineForm::syncSheets() {
    const auto& state = model_.state();
    // If both questions are pending, the consent sheet wins, as the choice in the line that
    // creates the sheet shows.
    const bool wanted = state.consentAsk.has_value() || state.addingServer;
    if (!wanted) {
        // Closing a sheet with WA_DeleteOnClose deletes it, and sheet_ then becomes null.
        if (sheet_) sheet_->close();
        return;
    }
    if (sheet_) {
        // The add-server sheet shows its refusal line: made again in place.
        if (!state.addingServer || sheet_->objectName() != "zephraai-add-server-sheet") return;
        // Dropping the sheet's connections first means that closing the old add-server sheet
        // cannot reach cancelAddServer through finished.
        sheet_->disconnect();
        sheet_->close();
    }
    sheet_ = state.consentAsk ? consentSheet() : addServerSheet();
    sheet_->show();
}

QWidget* ZephraAIEngineForm::slotBody(ZephraAIFormSlot slot) {
    const std::string key = ivukit::ZephraAIEngineFormModel::key(slot);
    const bool reviews = slot == ZephraAIFormSlot::reviews;
    auto* body = new QWidget;
    auto* layout = Parts::column(body, 14);
    auto* header = new QWidget;
    auto* headerRow = Parts::row(header, 12);
    headerRow->addWidget(Parts::label(palette_, reviews ? FormCopy::reviewsTitle() : FormCopy::ivuTitle(),
                                      reviews ? FormCopy::reviewsHelp() : FormCopy::ivuHelp()),
                         1, Qt::AlignTop);
    // The item data is false for local and true for provider, so index 0 means local and index 1
    // means provider.
    auto* family = new QComboBox;
    family->setObjectName(Parts::q("zephraai-family-" + key));
    family->addItem(Parts::q(FormCopy::familyLocal()), false);
    family->addItem(Parts::q(FormCopy::familyProvider()), true);
    family->setCurrentIndex(model_.providerFamily(slot) ? 1 : 0);
    family->setEnabled(!model_.unreadable());
    // activated fires only on a user choice, not on setCurrentIndex, so setting the initial index
    // above does not call chooseFamily.
    QObject::connect(family, &QComboBox::activated, family,
                     [this, slot, family](int index) { model_.chooseFamily(slot, family->itemData(index).toBool()); });
    headerRow->addWidget(family, 0, Qt::AlignTop);
    layout->addWidget(header);
    // The not-chosen line and the models-differ hint appear only in the reviews slot.
    if (reviews) {
        if (auto line = model_.notChosenLine())
            layout->addWidget(Parts::hint(palette_, *line, "zephraai-reviews-not-chosen", false));
        if (model_.modelsDiffer())
            layout->addWidget(Parts::hint(palette_, FormCopy::modelsDiffer(), "zephraai-reviews-models-differ", false));
    }
    // The slot shows either provider rows or local rows, never both, as the model's family flag
    // decides.
    layout->addWidget(model_.providerFamily(slot) ? providerRows(slot) : localRows(slot));
    return body;
}

QWidget* ZephraAIEngineForm::providerRows(ZephraAIFormSlot slot) {
    const auto& state = model_.state();
    const std::string key = ivukit::ZephraAIEngineFormModel::key(slot);
    const ZephraAIProvider provider = model_.provider(slot);
    const bool locked = model_.unreadable();
    auto* rows = new QWidget;
    auto* layout = Parts::column(rows, 14);

    auto* providerLine = new QWidget;
    auto* providerRow = Parts::row(providerLine, 12);
    providerRow->addWidget(
        Parts::label(palette_, FormCopy::provider(),
                     slot == ZephraAIFormSlot::reviews ? FormCopy::providerHelpReviews() : FormCopy::providerHelpIvu()),
        1, Qt::AlignTop);
    auto* picker = new QComboBox;
    picker->setObjectName(Parts::q("zephraai-provider-" + key));
    // The offered list depends on whether this is the ivu slot. The model's provider is selected
    // as it is added; if it is not offered, the combo shows the first item, which QComboBox
    // selects when that item is added.
    for (ZephraAIProvider offered : qevkit::ZephraAIProviderCatalog::offered(slot == ZephraAIFormSlot::ivu)) {
        // The enum is stored as an int in the item data and cast back in the handler.
        picker->addItem(Parts::q(formBrand(offered)), int(offered));
        if (offered == provider) picker->setCurrentIndex(picker->count() - 1);
    }
    picker->setEnabled(!locked);
    QObject::connect(picker, &QComboBox::activated, picker, [this, slot, picker](int index) {
        model_.chooseProvider(slot, ZephraAIProvider(picker->itemData(index).toInt()));
    });
    providerRow->addWidget(picker, 0, Qt::AlignTop);
    layout->addWidget(providerLine);

    auto* modelLine = new QWidget;
    auto* modelRow = Parts::row(modelLine, 12);
    modelRow->addWidget(Parts::text(FormCopy::model(), palette_.ink, 13, true, "", 1));
    modelRow->addStretch();
    const auto draft = state.modelDraft.find(key);
    // The field starts from the stored draft for this slot's key, or empty when there is none.
    auto* field = new QLineEdit(draft == state.modelDraft.end() ? QString() : Parts::q(draft->second));
    field->setObjectName(Parts::q("zephraai-model-" + key));
    field->setPlaceholderText(Parts::q(FormCopy::modelPlaceholder()));
    field->setMaximumWidth(260);
    field->setFont(qevkitui::kitFont(12, qevkit::FontWeight::regular, qevkit::FontDesign::monospaced));
    field->setEnabled(!locked);
    modelRow->addWidget(field);
    layout->addWidget(modelLine);
    auto* invalid = Parts::hint(palette_, FormCopy::modelInvalid(), ("zephraai-model-invalid-" + key).c_str(), true);
    invalid->setVisible(model_.modelInvalid(slot));
    layout->addWidget(invalid);
    // Each keystroke stores the draft and shows or hides the invalid hint again. The model is
    // committed only when Return is pressed.
    QObject::connect(field, &QLineEdit::textEdited, invalid, [this, slot, invalid](const QString& text) {
        model_.setModelDraft(slot, text.toStdString());
        invalid->setVisible(model_.modelInvalid(slot));
    });
    QObject::connect(field, &QLineEdit::returnPressed, field, [this, slot] { model_.commitModel(slot); });

    const auto& entry = qevkit::ZephraAIProviderCatalog::entry(provider);
    // The free-model block appears only when the provider's catalog entry lists free models.
    if (!entry.freeModels.empty()) {
        const auto free = ivukit::ZephraAIConnectCopy::free(entry.free);
        auto* block = new QWidget;
        block->setObjectName(Parts::q("zephraai-free-models-" + key));
        auto* blockColumn = Parts::column(block, 6);
        blockColumn->addWidget(Parts::text(ivukit::ZephraAIConnectCopy::freeModels(), palette_.ink, 13, true, "", 1));
        blockColumn->addWidget(Parts::hint(palette_, free.line, ("zephraai-free-models-line-" + key).c_str(), false));
        // The typed draft is compared exactly with each id, so a draft equal to one id marks only
        // that row, and an empty or partial draft marks none.
        const std::string typed = draft == state.modelDraft.end() ? "" : draft->second;
        for (const std::string& id : entry.freeModels) {
            auto* label = new QWidget;
            auto* labelRow = Parts::row(label, 10);
            labelRow->addWidget(formMark(palette_, typed == id));
            labelRow->addWidget(Parts::text(id, palette_.ink, 12, false, "", 1, true));
            labelRow->addStretch();
            if (free.badge) labelRow->addWidget(Parts::chip(palette_, *free.badge, palette_.accent));
            blockColumn->addWidget(formFlatRow(
                "zephraai-free-model-" + key + "-" + id, !locked,
                [this, slot, id] { model_.chooseFreeModel(slot, id); }, label));
        }
        blockColumn->addWidget(Parts::hint(palette_, ivukit::ZephraAIConnectCopy::anyModel(),
                                           ("zephraai-any-model-" + key).c_str(), false));
        layout->addWidget(block);
    }

    const qevkit::ZephraAIKeyStatus status = model_.keyStatus(provider);
    // Until the keyring answers, the row checks and offers nothing.
    const bool busy = state.keyBusy.contains(provider) || model_.keyChecking(provider);
    using KeyKind = qevkit::ZephraAIKeyStatus::Kind;
    // A keyring that is missing, locked or silent is named as such.
    std::string keyHelp = FormCopy::yourKeyHelp();
    std::string unreadableChip = FormCopy::keyUnreadable();
    // An unreadable status whose reason keyringTrouble recognises gets trouble-specific help and
    // chip text. An unrecognised reason keeps the generic unreadable help and the keyUnreadable
    // chip.
    if (status.kind == KeyKind::unreadable) {
        keyHelp = FormCopy::keyUnreadableHelp();
        if (const auto trouble = FormCopy::keyringTrouble(status.reason)) {
            keyHelp = FormCopy::keyringTroubleHelp(*trouble);
            unreadableChip = FormCopy::keyringTroubleState(*trouble);
        }
    }
    auto* keyLine = new QWidget;
    auto* keyRow = Parts::row(keyLine, 12);
    keyRow->addWidget(Parts::label(palette_, FormCopy::yourKey(), keyHelp), 1, Qt::AlignTop);
    // Busy takes precedence over every status. Otherwise saved, unreadable and not-saved are
    // chosen in that order, and only a saved key gets the accent colour, even while busy.
    const std::string chipText = busy                                 ? ivukit::ZephraAIConnectCopy::checking()
                                 : status.kind == KeyKind::saved      ? FormCopy::keySaved()
                                 : status.kind == KeyKind::unreadable ? unreadableChip
                                                                      : FormCopy::keyNotSaved();
    keyRow->addWidget(Parts::chip(palette_, chipText, status.kind == KeyKind::saved ? palette_.accent : palette_.muted,
                                  ("zephraai-key-state-" + key).c_str()),
                      0, Qt::AlignTop);
    // A saved key offers only Remove, which is disabled while busy. Any other status offers a
    // password field and a Save button.
    if (status.kind == KeyKind::saved) {
        keyRow->addWidget(Parts::button(FormCopy::keyRemove(), "zephraai-key-remove-" + key, !busy, false,
                                        [this, provider] { model_.removeKey(provider); }),
                          0, Qt::AlignTop);
    } else {
        const auto keyDraft = state.keyDraft.find(key);
        auto* keyField = new QLineEdit(keyDraft == state.keyDraft.end() ? QString() : Parts::q(keyDraft->second));
        keyField->setEchoMode(QLineEdit::Password);
        keyField->setFixedWidth(150);
        keyField->setPlaceholderText(Parts::q(FormCopy::keyPlaceholder()));
        keyField->setObjectName(Parts::q("zephraai-key-field-" + key));
        // Spaces and tabs are trimmed before the check: "  \t" disables Save, while " k " enables
        // it.
        auto canSave = [](const QString& text) { return !qevkit::trimmedOf(text.toStdString(), " \t").empty(); };
        auto* save = Parts::button(FormCopy::keySave(), "zephraai-key-save-" + key, !busy && canSave(keyField->text()),
                                   true, [this, slot, provider] { model_.saveKey(slot, provider); });
        // busy is captured when the row is built, so each keystroke re-enables Save from that
        // snapshot. A change in busy reaches the button only through the next rebuild.
        QObject::connect(keyField, &QLineEdit::textEdited, save,
                         [this, slot, save, canSave, busy](const QString& text) {
                             model_.setKeyDraft(slot, text.toStdString());
                             save->setEnabled(!busy && canSave(text));
                         });
        keyRow->addWidget(keyField, 0, Qt::AlignTop);
        keyRow->addWidget(save, 0, Qt::AlignTop);
    }
    layout->addWidget(keyLine);
    // The until-saved notice is shown for the ivu slot whenever no key is saved, including when
    // the keyring is unreadable.
    if (slot == ZephraAIFormSlot::ivu && status.kind != KeyKind::saved) {
        auto* notice = new QWidget;
        auto* noticeColumn = Parts::column(notice, 2);
        noticeColumn->addWidget(Parts::text(FormCopy::untilSavedTitle(), palette_.ink, 13, true, "", 1));
        noticeColumn->addWidget(Parts::hint(palette_, FormCopy::untilSavedHelp(), "zephraai-ivu-until-saved", false));
        layout->addWidget(notice);
    }
    return rows;
}

QWidget* ZephraAIEngineForm::localRows(ZephraAIFormSlot slot) {
    const auto& state = model_.state();
    const std::string key = ivukit::ZephraAIEngineFormModel::key(slot);
    const bool locked = model_.unreadable();
    auto* rows = new QWidget;
    auto* layout = Parts::column(rows, 14);
    // When servers is unset the form shows a detecting hint. An empty list shows no server rows.
    // In both cases the add and refresh row still follows.
    if (!state.servers) {
        layout->addWidget(Parts::hint(palette_, FormCopy::detecting(), "zephraai-detecting", false));
    } else {
        for (const qevkit::ZephraAILocalServer& server : *state.servers) {
            auto* header = new QWidget;
            // The header name joins the app's raw value and the port, so two servers of the same
            // app on different ports get distinct names.
            header->setObjectName(Parts::q("zephraai-app-" + std::string(qevkit::rawValue(server.app)) + "-" +
                                           std::to_string(server.port)));
            auto* headerRow = Parts::row(header, 12);
            headerRow->addWidget(
                Parts::text(ivukit::ZephraAIEngineFormModel::serverTitle(server), palette_.ink, 13, true, "", 1));
            headerRow->addStretch();
            const auto* running = std::get_if<qevkit::ZephraAILocalServer::Running>(&server.state);
            // Running gets the running chip in accent colour and Unreadable gets the
            // answered-unreadable chip. Any other state reads as not running. Only running servers
            // list models.
            const std::string chipText = running ? FormCopy::running(server.port)
                                         : std::holds_alternative<qevkit::ZephraAILocalServer::Unreadable>(server.state)
                                             ? FormCopy::answeredUnreadable()
                                             : FormCopy::notRunning(server.port);
            headerRow->addWidget(Parts::chip(palette_, chipText, running ? palette_.accent : palette_.muted));
            layout->addWidget(header);
            if (!running) continue;
            if (running->models.empty())
                layout->addWidget(Parts::hint(palette_, FormCopy::noModels(), "zephraai-no-models", false));
            for (const qevkit::ZephraAILocalModel& model : running->models) {
                auto* label = new QWidget;
                auto* labelRow = Parts::row(label, 12);
                labelRow->addWidget(formMark(palette_, model_.selected(model, server, slot)));
                auto* lines = new QWidget;
                auto* linesColumn = Parts::column(lines, 2);
                linesColumn->addWidget(Parts::text(model.name, palette_.ink, 13, false, "", 1, true));
                linesColumn->addWidget(
                    Parts::text(ivukit::ZephraAIEngineFormModel::memoryLine(model), palette_.muted, 11));
                labelRow->addWidget(lines, 1);
                const std::string locality =
                    model.locality == qevkit::ZephraAILocality::checkedLocal ? FormCopy::localityChecked()
                    : model.locality == qevkit::ZephraAILocality::remote     ? FormCopy::localityRemote()
                                                                             : FormCopy::localityNotMeasured();
                labelRow->addWidget(Parts::chip(palette_, locality, palette_.muted));
                // The default chip is shown only for the default local model name when it is
                // served by the ollama app.
                if (model.name == qevkit::ZephraAIDefaults::localModel &&
                    server.app == qevkit::ZephraAILocalApp::ollama)
                    labelRow->addWidget(Parts::chip(palette_, FormCopy::defaultChip(), palette_.muted));
                // Remote models are shown but cannot be chosen, and every row is disabled while
                // settings are unreadable. server and model are captured by value, so the click
                // still works after state is replaced.
                layout->addWidget(formFlatRow(
                    "zephraai-model-" + key + "-" + model.name,
                    !locked && model.locality != qevkit::ZephraAILocality::remote,
                    [this, slot, server, model] { model_.chooseLocalModel(slot, server, model); }, label));
            }
        }
    }
    auto* addLine = new QWidget;
    auto* addRow = Parts::row(addLine, 12);
    addRow->addWidget(Parts::label(palette_, FormCopy::addServerTitle(), FormCopy::addServerHelp()), 1, Qt::AlignTop);
    // Add-server is disabled while settings are unreadable, but refresh stays enabled and reloads
    // with true.
    addRow->addWidget(Parts::button(FormCopy::addServerAction(), "zephraai-add-server-" + key, !locked, false,
                                    [this] { model_.openAddServer(); }),
                      0, Qt::AlignTop);
    addRow->addWidget(
        Parts::button(FormCopy::refresh(), "zephraai-refresh-" + key, true, false, [this] { model_.reload(true); }), 0,
        Qt::AlignTop);
    layout->addWidget(addLine);
    return rows;
}

QWidget* ZephraAIEngineForm::consentCard(ZephraAIFormSlot slot) {
    const auto& state = model_.state();
    const std::string key = ivukit::ZephraAIEngineFormModel::key(slot);
    // pick is dereferenced for allowed projects; rebuild builds this card only when
    // formViewProviderPick of the slot's state is non-null.
    const auto* pick = formViewProviderPick(model_.pickState(slot));
    auto* body = new QWidget;
    auto* layout = Parts::column(body, 14);
    layout->addWidget(Parts::hint(
        palette_, slot == ZephraAIFormSlot::ivu ? FormCopy::consentIvuWhat() : FormCopy::consentReviewsWhat(),
        ("zephraai-consent-what-" + key).c_str(), false));
    if (state.projects.empty())
        layout->addWidget(Parts::hint(palette_, FormCopy::noProjects(), "zephraai-consent-none", false));
    for (const ivukit::ZephraAIFormProject& project : state.projects) {
        const bool allowed = model_.consentAllowed(slot, project);
        auto* line = new QWidget;
        auto* row = Parts::row(line, 12);
        const auto look = ivukit::ZephraAIEngineFormModel::stateLook(project.stateWord);
        // stateLook supplies the symbol, the text and a warning flag, and the warning colour
        // applies to both the symbol and the text.
        const qevkit::ColorToken stateColor = look.warning ? palette_.warning : palette_.muted;
        auto* word = new QWidget;
        word->setFixedWidth(150);
        auto* wordRow = Parts::row(word, 4);
        wordRow->addWidget(new qevkitui::SymbolView(Parts::q(look.symbol), stateColor, 10), 0, Qt::AlignTop);
        wordRow->addWidget(Parts::text(look.text, stateColor, 11, false, "", 2), 1);
        row->addWidget(word);
        auto* names = new QWidget;
        auto* namesColumn = Parts::column(names, 2);
        namesColumn->addWidget(Parts::text(project.name, palette_.ink, 13, false, "", 1, true));
        namesColumn->addWidget(Parts::text(allowed ? FormCopy::consentOn(project.name, formBrand(pick->provider))
                                           : slot == ZephraAIFormSlot::ivu ? FormCopy::consentOff(project.name)
                                                                           : FormCopy::consentOffReviews(project.name),
                                           palette_.muted, 11));
        row->addWidget(names, 1);
        auto* toggle = new QCheckBox;
        toggle->setObjectName(Parts::q("zephraai-consent-" + key + "-" + project.name));
        toggle->setAccessibleName(Parts::q(FormCopy::consentAllow(project.name)));
        toggle->setChecked(allowed);
        toggle->setEnabled(!model_.unreadable());
        // Clicking an unchecked box checks it, the handler unchecks it again, and it shows checked
        // only after the model stores consent and the form rebuilds. setChecked does not emit
        // clicked, so this revert does not loop.
        QObject::connect(toggle, &QCheckBox::clicked, toggle, [this, slot, project, toggle](bool on) {
            // The switch always shows what is stored: the sheet or the reload moves it.
            toggle->setChecked(!on);
            model_.toggleConsent(slot, project, on);
        });
        row->addWidget(toggle);
        layout->addWidget(line);
    }
    return body;
}

QDialog* ZephraAIEngineForm::consentSheet() {
    QVBoxLayout* content = nullptr;
    QDialog* dialog = formSheet(this, &content);
    dialog->setObjectName("zephraai-consent-sheet");
    // The ask is copied, so the sheet keeps its slot and project even if state changes while it is
    // open.
    const auto ask = *model_.state().consentAsk;
    const auto* pick = formViewProviderPick(model_.pickState(ask.slot));
    // Every way of finishing the dialog, including reject and closing the window, answers false,
    // unless the allow button removes this connection first.
    QObject::connect(dialog, &QDialog::finished, this, [this] { model_.answerConsent(false); });
    if (!pick) return dialog;
    const std::string provider = formBrand(pick->provider);
    content->addWidget(Parts::text(FormCopy::consentSheetTitle(ask.project.name, provider), palette_.ink, 15, true));
    content->addWidget(Parts::hint(palette_, FormCopy::consentSheetBody(), "zephraai-consent-sheet-body", false));
    content->addWidget(Parts::hint(
        palette_, ask.slot == ZephraAIFormSlot::ivu ? FormCopy::consentIvuWhat() : FormCopy::consentReviewsWhat(),
        "zephraai-consent-sheet-what", false));
    content->addWidget(Parts::hint(palette_, FormCopy::consentSheetKeyLine(), "zephraai-consent-sheet-key", false));
    auto* buttons = new QWidget;
    auto* row = Parts::row(buttons, 8);
    row->addStretch();
    row->addWidget(Parts::button(FormCopy::consentKeepLocal(), "zephraai-consent-sheet-keep", true, false,
                                 [dialog] { dialog->reject(); }));
    row->addWidget(Parts::button(FormCopy::consentAllow(ask.project.name), "zephraai-consent-sheet-allow", true, true,
                                 [this, dialog] {
                                     // The finished connection is dropped before accept, so
                                     // allowing reports only true and never the false that
                                     // finished would send.
                                     dialog->disconnect(this);
                                     dialog->accept();
                                     model_.answerConsent(true);
                                 }));
    content->addWidget(buttons);
    return dialog;
}

QDialog* ZephraAIEngineForm::addServerSheet() {
    const auto& state = model_.state();
    QVBoxLayout* content = nullptr;
    QDialog* dialog = formSheet(this, &content);
    dialog->setObjectName("zephraai-add-server-sheet");
    // Closing or cancelling reports cancelAddServer. syncSheets disconnects the sheet before
    // replacing it, so a replacement does not cancel.
    QObject::connect(dialog, &QDialog::finished, this, [this] { model_.cancelAddServer(); });
    content->addWidget(Parts::text(FormCopy::addServerTitle(), palette_.ink, 15, true));
    content->addWidget(Parts::hint(palette_, FormCopy::addServerHelp(), "zephraai-add-server-help", false));
    auto* fields = new QWidget;
    auto* row = Parts::row(fields, 8);
    // The fields start from the stored host and port, so a rebuilt sheet keeps what was typed.
    auto* host = new QLineEdit(Parts::q(state.serverHost));
    host->setObjectName("zephraai-add-server-address");
    host->setPlaceholderText(Parts::q(FormCopy::addServerAddress()));
    host->setFixedWidth(160);
    auto* port = new QLineEdit(Parts::q(state.serverPort));
    port->setObjectName("zephraai-add-server-port");
    port->setPlaceholderText(Parts::q(FormCopy::addServerPort()));
    port->setFixedWidth(90);
    QObject::connect(host, &QLineEdit::textEdited, host,
                     [this](const QString& text) { model_.setServerHost(text.toStdString()); });
    QObject::connect(port, &QLineEdit::textEdited, port,
                     [this](const QString& text) { model_.setServerPort(text.toStdString()); });
    row->addWidget(host);
    row->addWidget(port);
    row->addStretch();
    content->addWidget(fields);
    if (state.serverError)
        content->addWidget(Parts::hint(palette_, *state.serverError, "zephraai-add-server-error", true));
    auto* buttons = new QWidget;
    auto* buttonRow = Parts::row(buttons, 8);
    buttonRow->addStretch();
    buttonRow->addWidget(
        Parts::button(FormCopy::cancel(), "zephraai-add-server-cancel", true, false, [dialog] { dialog->reject(); }));
    buttonRow->addWidget(
        Parts::button(FormCopy::addServerAdd(), "zephraai-add-server-add", true, true, [this] { model_.addServer(); }));
    content->addWidget(buttons);
    return dialog;
}

}  // namespace ivukitui
