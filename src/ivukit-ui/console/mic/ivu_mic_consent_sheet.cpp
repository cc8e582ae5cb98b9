/*
 * Builds a window-modal, fixed-width consent dialog: a title, four statements each with a symbol,
 * a note on what the system asks next, and the Not now and Turn on buttons. Both answers go to the
 * host. Turn on calls consentAndStart and then accepts, while Not now and Escape go through
 * reject, which lowers the host's showing flag. follow ties a dialog to that flag: it creates one
 * when the flag rises and closes it without an answer when the flag falls.
 */
#include "ivukit-ui/console/mic/ivu_mic_consent_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "ivukit-ui/cast/hosting/ivu_panel_hosting.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/color_tokens.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

namespace {

// Returns the localised text for a key with no arguments, converted from UTF-8.
QString consentText(std::string_view key) { return QString::fromStdString(qevkit::L10n::shared().t(key)); }

// Labels wrap, so the dialog's fixed width makes long statements grow it in height.
QLabel* consentLabel(const QString& text, double points, qevkit::FontWeight weight, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(qevkitui::kitFont(points, weight));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

struct ConsentStatement {
    const char* key;
    const char* symbol;
};

// This order sets both the order of the statements on screen and the index in their object names.
constexpr ConsentStatement kConsentStatements[] = {
    {"qev.ivu.panel.consent.whileOn", "mic"},
    {"qev.ivu.panel.consent.onThisMac", "lock"},
    {"qev.ivu.panel.consent.englishOnly", "character.bubble"},
    {"qev.ivu.panel.consent.turnOff", "stop.circle"},
};

}  // namespace

IvuMicConsentSheet::IvuMicConsentSheet(IvuPanelHosting& host, QWidget* parent) : QDialog(parent), host_(&host) {
    setObjectName("ivu-mic-consent-sheet");
    // WindowModal blocks input only to the parent window and its ancestors, not to the whole
    // application.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(consentText("qev.ivu.panel.consent.title"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    auto* title = consentLabel(consentText("qev.ivu.panel.consent.title"), 17, qevkit::FontWeight::bold, this);
    title->setObjectName("ivu-mic-consent-title");
    column->addWidget(title);

    auto* statements = new QVBoxLayout;
    statements->setSpacing(8);
    int index = 0;
    for (const auto& statement : kConsentStatements) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* symbol =
            new qevkitui::SymbolView(QString::fromUtf8(statement.symbol), qevkit::VantorColor::ink, 14, this);
        auto* text = consentLabel(consentText(statement.key), 12, qevkit::FontWeight::regular, this);
        // The first statement is named -0 and the fourth -3.
        text->setObjectName(QStringLiteral("ivu-mic-consent-statement-%1").arg(index++));
        line->addWidget(symbol, 0, Qt::AlignTop);
        line->addWidget(text, 1);
        statements->addLayout(line);
    }
    column->addLayout(statements);

    auto* next = consentLabel(consentText("qev.ivu.panel.consent.systemNext"), 11, qevkit::FontWeight::regular, this);
    next->setObjectName("ivu-mic-consent-next");
    // The PlaceholderText role takes the dimmer palette colour, so this note stands back from the
    // statements.
    next->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(next);

    auto* answers = new QHBoxLayout;
    answers->addStretch(1);
    auto* notNow = new QPushButton(consentText("qev.ivu.panel.consent.notNow"), this);
    notNow->setObjectName("ivu-mic-consent-not-now");
    // Only Turn on is the default button, so Return presses it. Turning off autoDefault keeps Not
    // now from taking over Return when it has focus.
    notNow->setAutoDefault(false);
    auto* turnOn = new QPushButton(consentText("qev.ivu.panel.consent.turnOn"), this);
    turnOn->setObjectName("ivu-mic-consent-turn-on");
    turnOn->setDefault(true);
    answers->addWidget(notNow);
    answers->addWidget(turnOn);
    column->addLayout(answers);

    // Not now goes through the overridden reject, so it lowers the host's flag the same way Escape
    // does.
    connect(notNow, &QPushButton::clicked, this, &IvuMicConsentSheet::reject);
    // This path calls accept and not reject, so setShowingMicConsent is not called here.
    connect(turnOn, &QPushButton::clicked, this, [this] {
        if (host_) host_->consentAndStart();
        QDialog::accept();
    });
}

void IvuMicConsentSheet::reject() {
    if (host_) host_->setShowingMicConsent(false);
    QDialog::reject();
}

// The QPointer lives behind a shared_ptr so every copy of the lambda shares one slot. The QPointer
// also nulls itself if the dialog is destroyed some other way.
void IvuMicConsentSheet::follow(IvuPanelHosting& host, QWidget& window) {
    auto sheet = std::make_shared<QPointer<IvuMicConsentSheet>>();
    // host and window are captured by reference. The connection below uses window as its context,
    // so it is dropped when either object is destroyed.
    const auto sync = [&host, &window, sheet] {
        if (host.showingMicConsent()) {
            // A sheet is already up, so a second one is never opened while the flag stays raised.
            if (*sheet) return;
            *sheet = new IvuMicConsentSheet(host, &window);
            (*sheet)->open();
        } else if (*sheet) {
            // The host closed the question: the sheet goes without answering.
            (*sheet)->hide();
            (*sheet)->deleteLater();
            // The slot is cleared at once, and not when deleteLater runs, so a flag raised again
            // straight away opens a new sheet.
            sheet->clear();
        }
    };
    QObject::connect(&host, &IvuPanelHosting::changed, &window, sync);
    // Runs once now in case the flag is already raised when following starts.
    sync();
}

}  // namespace ivukitui
