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

namespace vantorel {

using qevkit::Theme;

QString connectorQ(const std::string& text) { return QString::fromStdString(text); }

QString connectorL(std::string_view key, const std::map<std::string, std::string>& args) {
    return connectorQ(qevkit::L10n::shared().t(key, args));
}

ConnectorSheet::ConnectorSheet(const char* name, QWidget* parent) : QDialog(parent) {
    setObjectName(name);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(560);
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    // Colours taken while building (the text box's frame) follow the appearance.
    connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, this, [this] { sync(); });
}

void ConnectorSheet::sync() {
    defaultAction_ = nullptr;
    // Built whole before it is shown, so that it is laid out at once.
    auto* fresh = new QWidget;
    auto* column = new QVBoxLayout(fresh);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    build(column);
    // The old content may hold the button whose click is being handled: it
    // leaves the tree now (so nothing finds it) and goes after the event.
    if (content_) {
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = fresh;
    outer_->addWidget(content_);
    content_->show();
    resize(sizeHint());
}

QSize ConnectorSheet::sizeHint() const {
    const int height = layout()->totalHeightForWidth(560);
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
    QTimer::singleShot(0, this, [this] { sync(); });
}

void ConnectorSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (opened_) return;
    opened_ = true;
    opened();
}

void ConnectorSheet::keyPressEvent(QKeyEvent* event) {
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

qevkitui::KitText* ConnectorSheet::leadText(const QString& text, const char* name) {
    auto* t = new qevkitui::KitText(text);
    t->setObjectName(name);
    t->setFont(qevkitui::kitFont(Theme::bodyDesktop));
    t->setColor(Theme::vantorMuted);
    t->setMaxLines(0);
    return t;
}

qevkitui::KitText* ConnectorSheet::noteText(const QString& text, const char* name) {
    auto* t = new qevkitui::KitText(text);
    t->setObjectName(name);
    t->setFont(qevkitui::kitFont(Theme::body));
    t->setColor(Theme::vantorMuted);
    t->setMaxLines(0);
    return t;
}

QLabel* ConnectorSheet::pathText(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(qevkitui::kitFont(Theme::monoSmall));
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
    b->setAccessibleText(title);
    return b;
}

}  // namespace vantorel
