/*
 * Shows the IDEs tab by rebuilding its whole content from IDEsPaneModel on every sync(). Work runs
 * on context_.pool: reload() runs the doctor, readRegistrations() asks the installer and runTest()
 * runs the connector test, and each result callback writes into model_ and calls sync(). Row
 * buttons only record an intent in the model and defer openSheet() or runTest() to the event loop
 * with a zero-delay timer. When a sheet finishes, the model's sheet is cleared and both the doctor
 * and the registrations are read again. updated is emitted after each rebuild.
 */
#include "vantorel/screens/connectors/ides_settings_pane.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit/connectors/installer/ide_installer.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/connectors/connector_sheet_parts.h"
#include "vantorel/screens/connectors/ide_connect_sheet.h"
#include "vantorel/screens/connectors/ide_disconnect_sheet.h"
#include "vantorel/screens/connectors/ide_extension_sheet.h"
#include "vantorel/screens/connectors/ide_widgets.h"
#include "vantorel/services/workers/worker_pool.h"

namespace vantorel {

namespace {

using qevkit::Theme;

// Every pane text gets the caller's object name, font and colour token, with max lines set to 0.
qevkitui::KitText* paneText(const QString& text, const QFont& font, qevkit::ColorToken color, const QString& name) {
    auto* t = new qevkitui::KitText(text);
    t->setObjectName(name);
    t->setFont(font);
    t->setColor(color);
    t->setMaxLines(0);
    return t;
}

QFrame* paneDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// Connect in the quiet look; Test and Disconnect tinted, so they read as
// bordered beside it.
qevkitui::VantorButton* paneButton(const std::string& title, const std::string& name, bool bordered) {
    // bordered picks the indigo-tinted kind and otherwise the quiet kind; the title is also used
    // as the accessible text.
    auto* b = new qevkitui::VantorButton(
        bordered ? qevkitui::VantorButtonKind::tinted(qevkit::IconHue::indigo) : qevkitui::vantorQuiet(),
        connectorQ(title));
    b->setObjectName(connectorQ(name));
    b->setAccessibleText(connectorQ(title));
    return b;
}

}  // namespace

IDEsSettingsPane::IDEsSettingsPane(ConnectorsContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName("settings-ides");
    // The width limit matches the 820 that sizeHint reports.
    setMaximumWidth(820);
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    // An appearance change rebuilds the content, so the colours sync() resolves from theme tokens,
    // such as the toggle's style sheet, are taken again.
    connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, this, [this] { sync(); });
    // This first sync has no rows and no registrations, so the card shows the not-read-yet status
    // and no absent toggle.
    sync();
}

QSize IDEsSettingsPane::sizeHint() const { return {820, heightForWidth(820)}; }

int IDEsSettingsPane::heightForWidth(int width) const {
    // Reports the larger of the layout's height for this width and its minimum height, so the pane
    // never asks for less than its layout needs.
    return std::max(layout()->totalHeightForWidth(width), layout()->totalMinimumSize().height());
}

void IDEsSettingsPane::paintEvent(QPaintEvent* event) {
    // The window colour of the appearance in force now.
    QPainter p(this);
    p.fillRect(rect(), QApplication::palette().color(QPalette::Window));
    QWidget::paintEvent(event);
}

void IDEsSettingsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show starts a read; later shows read nothing.
    if (started_) return;
    started_ = true;
    reload();
}

void IDEsSettingsPane::reload() {
    // first is taken before the read is queued and is true only while neither rows nor
    // registrations have ever arrived, so only that reload goes on to ask the installer.
    const bool first = !model_.rows.has_value() && !model_.installerIDs.has_value();
    context_.pool->run(
        this,
        [home = context_.home, root = context_.connectorsRoot, dirs = context_.applicationDirs] {
            return qevkit::ConnectorDoctor::evaluate(home, root, std::chrono::system_clock::now(), dirs,
                                                     qevkit::ProjectDiscovery::live());
        },
        [this, first](std::vector<qevkit::IDEConnectorRow> rows) {
            model_.rows = std::move(rows);
            sync();
            // The registrations are asked once, after the first read.
            if (first) readRegistrations();
        });
}

void IDEsSettingsPane::readRegistrations() {
    // The installer location is resolved here, before the task is queued; when it cannot be
    // resolved the query still runs, with node and script both nullopt.
    const auto at =
        qevkit::IDEInstallerLocation::resolve(context_.node, context_.home, context_.resourceFolder, *context_.runner);
    std::optional<std::string> node = at ? std::optional(at->node) : std::nullopt;
    std::optional<std::string> script = at ? std::optional(at->script) : std::nullopt;
    context_.pool->run(
        this,
        [runner = context_.runner, node, script] {
            return qevkit::IDEInstallerRun::registeredIDs(*runner, node, script);
        },
        [this](std::optional<std::set<std::string>> ids) {
            model_.registrationsRead(std::move(ids));
            sync();
        });
}

void IDEsSettingsPane::runTest(const qevkit::IDEConnectorRow& row) {
    // A second request for an id already running is ignored; otherwise the pane syncs at once so
    // that Test shows disabled with the running title.
    if (!model_.testStarted(row.id)) return;
    sync();
    context_.pool->run(
        this,
        [runner = context_.testRunner, id = row.id, home = context_.home, root = context_.connectorsRoot,
         environment = context_.environment()] {
            return runner.test(id, home, root, environment, qevkit::SystemClock());
        },
        [this, id = row.id](qevkit::ConnectorTestOutcome outcome) {
            model_.testFinished(id, std::move(outcome));
            sync();
            // The test sends the connector an event, so the doctor is read again to pick up any
            // new state.
            reload();
        });
}

void IDEsSettingsPane::openSheet() {
    // Does nothing without a recorded sheet or while one is open. A request made meanwhile
    // overwrites model_.sheet, and the reset when the open sheet finishes discards it.
    if (!model_.sheet || sheet_) return;
    const IDEsPaneModel::Sheet& s = *model_.sheet;
    switch (s.kind) {
        case IDEsPaneModel::Sheet::Kind::connect:
            sheet_ = new IDEConnectSheet(context_, s.row, std::nullopt, this);
            break;
        case IDEsPaneModel::Sheet::Kind::disconnect: sheet_ = new IDEDisconnectSheet(context_, s.row, this); break;
        case IDEsPaneModel::Sheet::Kind::installExtension: sheet_ = new IDEExtensionSheet(context_, s.row, this); break;
    }
    sheet_->setProperty("identity", connectorQ(s.identity()));
    // A sheet may have written or removed a registration: the row shows
    // what is there now, read again with the doctor's rows.
    connect(sheet_, &QDialog::finished, this, [this] {
        model_.sheet.reset();
        // deleteLater waits until control is back in the event loop, because this runs inside the
        // sheet's own finished signal.
        if (sheet_) sheet_->deleteLater();
        sheet_ = nullptr;
        reload();
        readRegistrations();
    });
    // QDialog::open shows the sheet window-modal and returns at once; the pane hears back only
    // through finished.
    sheet_->open();
}

QWidget* IDEsSettingsPane::rowView(const qevkit::IDEConnectorRow& doctorRow) {
    // Everything below uses the shown row, so overwritten state and words appear in the view and
    // the click lambdas capture that shown copy.
    const qevkit::IDEConnectorRow row = model_.shown(doctorRow);
    auto* view = new QWidget;
    view->setObjectName(connectorQ("settings-ides-row-" + row.id));
    auto* line = new QHBoxLayout(view);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(paneText(connectorQ(row.name), qevkitui::kitFont(13, qevkit::FontWeight::semibold),
                              Theme::vantorInk, connectorQ("settings-ides-name-" + row.id)));
    auto* state = new QHBoxLayout;
    state->setSpacing(6);
    state->addWidget(ConnectorGlyph::forState(row.state), 0, Qt::AlignVCenter);
    state->addWidget(paneText(connectorQ(row.words), qevkitui::kitFont(Theme::body), Theme::vantorMuted,
                              connectorQ("settings-ides-words-" + row.id)),
                     1);
    texts->addLayout(state);
    // A result line appears only after a test for this id has finished, and the next outcome
    // replaces it.
    if (auto it = model_.tests.find(row.id); it != model_.tests.end()) {
        auto* result = new IDETestResultLine(it->second);
        result->setObjectName(connectorQ("settings-ides-test-result-" + row.id));
        texts->addWidget(result);
    }
    line->addLayout(texts, 1);

    const IDEsPaneModel::RowButtons b = model_.buttons(row);
    if (b.connect) {
        auto* connectButton = paneButton(b.connectTitle, "settings-ides-connect-" + row.id, false);
        connect(connectButton, &QAbstractButton::clicked, this, [this, row] {
            model_.connect(row);
            // The sheet opens from a zero-delay timer, after the click handler has returned.
            QTimer::singleShot(0, this, [this] { openSheet(); });
        });
        line->addWidget(connectButton, 0, Qt::AlignTop);
    }
    if (b.test) {
        auto* test = paneButton(b.testTitle, "settings-ides-test-" + row.id, true);
        test->setEnabled(b.testEnabled);
        connect(test, &QAbstractButton::clicked, this,
                [this, row] { QTimer::singleShot(0, this, [this, row] { runTest(row); }); });
        line->addWidget(test, 0, Qt::AlignTop);
    }
    if (b.disconnect) {
        auto* disconnectButton = paneButton(b.disconnectTitle, "settings-ides-disconnect-" + row.id, true);
        connect(disconnectButton, &QAbstractButton::clicked, this, [this, row] {
            model_.disconnect(row);
            QTimer::singleShot(0, this, [this] { openSheet(); });
        });
        line->addWidget(disconnectButton, 0, Qt::AlignTop);
    }
    return view;
}

void IDEsSettingsPane::sync() {
    // Built whole before it is shown, so that it is laid out at once.
    auto* fresh = new QWidget;
    auto* column = new QVBoxLayout(fresh);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* cardContent = new QWidget;
    auto* card = new QVBoxLayout(cardContent);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    card->addWidget(new qevkitui::SectionOverline(connectorL("vl.prefs.ides.onThisMac")));
    // Text comes back only while the rows are unread or none of them is present.
    if (const auto status = model_.statusLine())
        card->addWidget(
            paneText(connectorQ(*status), qevkitui::kitFont(Theme::body), Theme::vantorMuted, "settings-ides-status"));
    for (const qevkit::IDEConnectorRow& row : model_.present()) {
        card->addWidget(paneDivider());
        card->addWidget(rowView(row));
    }
    // The toggle appears once rows have been read, even when none are absent, and its title then
    // carries a count of zero.
    if (model_.rows) {
        card->addWidget(paneDivider());
        auto* toggle = new QToolButton;
        toggle->setObjectName("settings-ides-absent");
        toggle->setText(connectorQ(model_.absentTitle()));
        toggle->setFont(qevkitui::kitFont(13, qevkit::FontWeight::semibold));
        toggle->setCheckable(true);
        toggle->setChecked(model_.showAbsent);
        toggle->setAutoRaise(true);
        toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                                  .arg(qevkitui::tokenColor(Theme::vantorInk).name()));
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggle->setArrowType(model_.showAbsent ? Qt::DownArrow : Qt::RightArrow);
        connect(toggle, &QToolButton::toggled, this, [this](bool open) {
            model_.showAbsent = open;
            // The button is already checked; the rebuild waits until the toggled signal has
            // returned.
            QTimer::singleShot(0, this, [this] { sync(); });
        });
        card->addWidget(toggle);
        if (model_.showAbsent) {
            QStringList names;
            for (const auto& row : model_.absent()) names << connectorQ(row.name);
            auto* list = new QLabel(names.join('\n'));
            list->setObjectName("settings-ides-absent-list");
            list->setFont(qevkitui::kitFont(Theme::body));
            list->setContentsMargins(16, 4, 16, 8);
            QPalette palette = list->palette();
            palette.setColor(QPalette::WindowText, qevkitui::tokenColor(Theme::vantorMuted));
            list->setPalette(palette);
            list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // The minimum height is pinned to the label's size hint for the full list of names.
            list->setMinimumHeight(list->sizeHint().height());
            card->addWidget(list);
        }
    }
    column->addWidget(new qevkitui::VantorCard(16, cardContent));
    column->addWidget(paneText(connectorL("vl.prefs.ides.rule"), qevkitui::kitFont(Theme::body), Theme::vantorMuted,
                               "settings-ides-rule"));
    column->addStretch(1);
    replaceConnectorContent(outer_, content_, fresh);
    // Fires after every rebuild, including those caused by appearance changes and by the absent
    // toggle.
    emit updated();
}

}  // namespace vantorel
