/*
 * Builds the accounts card: a fixed header and lead, then a host column whose content is discarded
 * and rebuilt from the model. Model updates go to scheduleRebuild, which defers the rebuild
 * through Parts::redrawSoon using the shared `pending_` flag. Each provider row is drawn from the
 * model's Row for that provider. Its buttons, key field and save button report back to the model
 * by provider. Showing the card asks the model to reload.
 */
#include "ivukit-ui/engineform/form/zephra_ai_connect_card.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ivukit-ui/engineform/form/zephra_ai_form_parts.h"
#include "ivukit/engineform/copy/zephra_ai_connect_copy.h"
#include "ivukit/engineform/copy/zephra_ai_form_copy.h"

namespace ivukitui {

namespace {

namespace Parts = ZephraAIFormParts;
using Model = ivukit::ZephraAIConnectCardModel;

// Maps each model tone to a palette colour; the return after the switch covers a value outside the
// enum.
qevkit::ColorToken cardTone(const ivukit::IvuFormPalette& palette, Model::Tone tone) {
    switch (tone) {
        case Model::Tone::accent: return palette.accent;
        case Model::Tone::warning: return palette.warning;
        case Model::Tone::muted: return palette.muted;
    }
    return palette.muted;
}

}  // namespace

ZephraAIConnectCard::ZephraAIConnectCard(ivukit::IvuFormPalette palette, ivukit::ZephraAIFormServices services,
                                         std::function<void()> onChange, QWidget* parent)
    : QWidget(parent), palette_(palette), model_(std::move(services), std::move(onChange)) {
    // Installed before the first rebuild. A model update never rebuilds at once; it always goes
    // through scheduleRebuild.
    model_.setOnUpdate([this] { scheduleRebuild(); });
    auto* layout = Parts::column(this, 0);
    QVBoxLayout* content = nullptr;
    // Parts::card sets `content` to its inner column through the out-pointer, and the next line
    // depends on that.
    layout->addWidget(
        Parts::card(palette_, ivukit::ZephraAIConnectCopy::overline(), "zephraai-card-connect", &content));
    content->addWidget(Parts::hint(palette_, ivukit::ZephraAIConnectCopy::lead(), "zephraai-connect-lead", false));
    auto* host = new QWidget;
    // `rows_` holds only the current content widget, and each rebuild swaps that one child.
    rows_ = Parts::column(host, 14);
    content->addWidget(host);
    rebuild();
}

void ZephraAIConnectCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reloads on every show, so state that changed while the card was hidden is read again.
    model_.reload();
}

void ZephraAIConnectCard::scheduleRebuild() {
    Parts::redrawSoon(this, pending_, [this] { rebuild(); });
}

void ZephraAIConnectCard::rebuild() {
    // The old rows may hold the button whose press led here.
    if (content_) {
        // The widget is hidden and removed now but deleted later, so a button whose handler is
        // still running is not destroyed in the middle of its call. `content_` is a QPointer, so
        // it reads null if the widget is destroyed some other way.
        content_->hide();
        rows_->removeWidget(content_);
        content_->deleteLater();
    }
    content_ = new QWidget;
    auto* column = Parts::column(content_, 14);
    // Rows follow the catalog's ranked order.
    for (qevkit::ZephraAIProvider provider : qevkit::ZephraAIProviderCatalog::ranked())
        column->addWidget(rowView(provider));
    rows_->addWidget(content_);
}

QWidget* ZephraAIConnectCard::rowView(qevkit::ZephraAIProvider provider) {
    const Model::Row row = model_.row(provider);
    // The provider's raw value becomes the suffix of every object name in its row.
    const std::string id(qevkit::rawValue(provider));
    auto* view = new QWidget;
    view->setObjectName(Parts::q("zephraai-connect-" + id));
    auto* layout = Parts::column(view, 6);

    auto* head = new QWidget;
    auto* headRow = Parts::row(head, 12);
    auto* left = new QWidget;
    auto* leftColumn = Parts::column(left, 2);
    auto* nameLine = new QWidget;
    auto* nameRow = Parts::row(nameLine, 6);
    nameRow->addWidget(Parts::text(row.name, palette_.ink, 13, true, "", 1));
    if (row.badge) nameRow->addWidget(Parts::chip(palette_, *row.badge, palette_.accent));
    nameRow->addStretch();
    leftColumn->addWidget(nameLine);
    leftColumn->addWidget(Parts::hint(palette_, row.freeLine, "", false));
    if (row.help) leftColumn->addWidget(Parts::hint(palette_, *row.help, "", row.helpWarning));
    headRow->addWidget(left, 1);
    headRow->addSpacing(12);
    headRow->addWidget(
        Parts::chip(palette_, row.chip, cardTone(palette_, row.chipTone), ("zephraai-connect-state-" + id).c_str()), 0,
        Qt::AlignTop);
    for (const Model::Button& button : row.buttons) {
        headRow->addWidget(
            Parts::button(button.title, button.objectName, button.enabled, button.prominent,
                          [this, provider, action = button.action] { model_.trigger(provider, action); }),
            0, Qt::AlignTop);
    }
    layout->addWidget(head);

    if (row.keyField) {
        auto* line = new QWidget;
        auto* fieldRow = Parts::row(line, 8);
        fieldRow->addStretch();
        // The field starts from the model's draft, so a key typed before a rebuild is still there
        // afterwards. The password echo mode hides it.
        auto* field = new QLineEdit(Parts::q(row.draft));
        field->setEchoMode(QLineEdit::Password);
        field->setFixedWidth(220);
        field->setPlaceholderText(Parts::q(ivukit::ZephraAIFormCopy::keyPlaceholder()));
        field->setObjectName(Parts::q("zephraai-connect-field-" + id));
        auto* save = Parts::button(ivukit::ZephraAIFormCopy::keySave(), "zephraai-connect-save-" + id, row.canSave,
                                   false, [this, provider] { model_.save(provider); });
        // Each edit stores the draft and sets the save button's state right here, without waiting
        // for a rebuild. Because the button is the connection's context object, the connection
        // ends when the button is destroyed.
        QObject::connect(field, &QLineEdit::textEdited, save, [this, provider, save](const QString& text) {
            model_.setDraft(provider, text.toStdString());
            // The same rule as `row.canSave`, applied to the fresh text: for example, while the
            // model is busy, save stays disabled whatever is typed.
            save->setEnabled(Model::canSave(text.toStdString(), model_.busy().has_value()));
        });
        fieldRow->addWidget(field);
        fieldRow->addWidget(save);
        layout->addWidget(line);
    }
    // The note uses the hint's warning form, which the help line uses only when `row.helpWarning`
    // is set.
    if (row.note) layout->addWidget(Parts::hint(palette_, *row.note, ("zephraai-connect-note-" + id).c_str(), true));
    return view;
}

}  // namespace ivukitui
