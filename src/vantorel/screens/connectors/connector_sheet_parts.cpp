/*
 * A base for the IDE sheets, each redrawn whole from its model. A subclass fills a column in
 * `build`; `sync` builds that column into a fresh widget, swaps it in with
 * `replaceConnectorContent` and resizes the sheet to fit. `sync` clears the Return action before
 * calling `build`, so each build has to set it again if Return should do anything. An appearance
 * change also calls `sync`. Installer runs go to the context's worker pool, and the static helpers
 * give every sheet the same titles, texts and buttons.
 */
#include "vantorel/screens/connectors/connector_sheet_parts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

using qevkit::Theme;

// `fromStdString` reads the bytes as UTF-8.
QString connectorQ(const std::string& text) { return QString::fromStdString(text); }

// Looks the key up in the shared localisation with its arguments filled in, then turns the result
// into a QString.
QString connectorL(std::string_view key, const std::map<std::string, std::string>& args) {
    return connectorQ(qevkit::L10n::shared().t(key, args));
}

void replaceConnectorContent(QVBoxLayout* outer, QWidget*& current, QWidget* fresh) {
    if (current) {
        current->hide();
        current->setParent(nullptr);
        current->deleteLater();
    }
    // `current` is a reference, so the caller's own member now points at the new content; on the
    // first call it is null and nothing is removed.
    current = fresh;
    outer->addWidget(current);
    current->show();
}

// `build` is pure virtual, so this constructor cannot call `sync` to fill the sheet; each subclass
// calls `sync` once its own state is set.
ConnectorSheet::ConnectorSheet(const char* name, const ConnectorsContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(name);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(560);
    outer_ = new QVBoxLayout(this);
    // The margins are zero so the 20-point margins that `sync` gives each content column are the
    // only padding.
    outer_->setContentsMargins(0, 0, 0, 0);
    // Colours taken while building (the text box's frame) follow the appearance.
    connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, this, [this] { sync(); });
}

void ConnectorSheet::sync() {
    // Without this, Return would still run a closure set for the previous content; only a `build`
    // that sets an action again makes Return do anything.
    defaultAction_ = nullptr;
    // Built whole before it is shown, so that it is laid out at once.
    auto* fresh = new QWidget;
    auto* column = new QVBoxLayout(fresh);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    build(column);
    replaceConnectorContent(outer_, content_, fresh);
    // The content's height changes with the model, so the sheet grows or shrinks to its new size
    // hint on every sync.
    resize(sizeHint());
}

QSize ConnectorSheet::sizeHint() const {
    const int height = layout()->totalHeightForWidth(560);
    // Takes the larger value, so a height-for-width answer below the layout's minimum never makes
    // the sheet shorter than its content needs.
    return {560, std::max(height, layout()->totalMinimumSize().height())};
}

void ConnectorSheet::paintEvent(QPaintEvent* event) {
    // The window colour of the appearance in force now, whatever palette
    // the window was made with.
    QPainter p(this);
    p.fillRect(rect(), QApplication::palette().color(QPalette::Window));
    QDialog::paintEvent(event);
}

void ConnectorSheet::syncSoon() {
    // The timer is tied to `this`, so if the sheet is destroyed before the event loop reaches it,
    // the sync is dropped.
    QTimer::singleShot(0, this, [this] { sync(); });
}

void ConnectorSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show, but `opened` runs only on the first one.
    if (opened_) return;
    opened_ = true;
    opened();
}

void ConnectorSheet::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad Enter both run the action. When no action is set, QDialog handles the
    // key as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && defaultAction_) {
        defaultAction_();
        return;
    }
    QDialog::keyPressEvent(event);
}

qevkitui::KitText* ConnectorSheet::titleText(const QString& text) {
    auto* t = new qevkitui::KitText(text);
    t->setObjectName("ide-sheet-title");
    t->setFont(qevkitui::kitFont(15, qevkit::FontWeight::semibold));
    t->setColor(Theme::vantorInk);
    t->setMaxLines(2);
    return t;
}

qevkitui::KitText* ConnectorSheet::leadText(const QString& text, const char* name, bool note) {
    auto* t = new qevkitui::KitText(text);
    t->setObjectName(name);
    t->setFont(qevkitui::kitFont(note ? Theme::body : Theme::bodyDesktop));
    t->setColor(Theme::vantorMuted);
    t->setMaxLines(0);
    return t;
}

std::optional<qevkit::IDEInstallerLocation> ConnectorSheet::installer() const {
    // Looked up again on every call, not cached, so each run sees the installer as it is found at
    // that moment.
    return qevkit::IDEInstallerLocation::resolve(context_.node, context_.home, context_.resourceFolder,
                                                 *context_.runner);
}

void ConnectorSheet::runInstaller(const qevkit::IDEInstallerLocation& at, qevkit::IDEInstallerRun::Mode mode,
                                  const std::string& id, std::function<void(const qevkit::ProcessResult&)> done) {
    context_.pool->run(
        this, [runner = context_.runner, at, mode, id] { return qevkit::IDEInstallerRun::run(*runner, mode, at, id); },
        [done = std::move(done)](qevkit::ProcessResult result) { done(result); });
}

QLabel* ConnectorSheet::pathText(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(qevkitui::kitFont(Theme::monoSmall));
    // The path can be selected with the mouse or the keyboard so the user can copy it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, qevkitui::tokenColor(Theme::vantorMuted));
    label->setPalette(palette);
    return label;
}

QHBoxLayout* ConnectorSheet::buttonRow(const std::vector<QWidget*>& buttons) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (QWidget* b : buttons)
        if (b) row->addWidget(b);
    return row;
}

qevkitui::VantorButton* ConnectorSheet::button(bool primary, const QString& title, const char* name) {
    auto* b = new qevkitui::VantorButton(primary ? qevkitui::vantorPrimary() : qevkitui::vantorQuiet(), title);
    b->setObjectName(name);
    // The accessible text is the same as the visible title.
    b->setAccessibleText(title);
    return b;
}

}  // namespace vantorel
