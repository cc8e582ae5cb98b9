/*
 * Shows a window-modal dialog asking to allow the microphone, with title, body and button texts
 * from IvuFormCopy and colours from the palette. "Keep off" rejects and "Allow" accepts, so the
 * caller reads the answer from the dialog's result.
 */
#include "ivukit-ui/assistantsettings/form/ivu_mic_consent_card.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ivukit/assistantsettings/form/ivu_form_copy.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"

namespace ivukitui {

IvuMicConsentCard::IvuMicConsentCard(const ivukit::IvuFormPalette& palette, QWidget* parent) : QDialog(parent) {
    setObjectName("ivu-mic-consent");
    // Window modality blocks only the parent's window, not the rest of the application.
    setWindowModality(Qt::WindowModal);
    // The fixed width makes the title and body wrap instead of widening the dialog.
    setFixedWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    const std::string title = ivukit::IvuFormCopy::text("qev.settings.ivu.consentTitle");
    // The same text is the window title and the heading.
    setWindowTitle(QString::fromStdString(title));
    column->addWidget(qevkitui::kitText(title, qevkitui::kitFont(15, qevkit::FontWeight::semibold), palette.ink,
                                        "ivu-mic-consent-title", 0));
    column->addWidget(qevkitui::kitText(ivukit::IvuFormCopy::text("qev.settings.ivu.consentBody"),
                                        qevkitui::kitFont(12), palette.muted, "ivu-mic-consent-body", 0));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* keepOff =
        new QPushButton(QString::fromStdString(ivukit::IvuFormCopy::text("qev.settings.ivu.consentKeepOff")));
    keepOff->setObjectName("ivu-mic-consent-keep-off");
    auto* allow = new QPushButton(QString::fromStdString(ivukit::IvuFormCopy::text("qev.settings.ivu.consentAllow")));
    allow->setObjectName("ivu-mic-consent-allow");
    // Return must not allow by itself: neither button is the default.
    keepOff->setAutoDefault(false);
    // Turning autoDefault off on both buttons leaves the dialog with no default button.
    allow->setAutoDefault(false);
    buttons->addWidget(keepOff);
    buttons->addWidget(allow);
    column->addLayout(buttons);
    // Closing with Escape also ends in reject through QDialog, so allowing always needs a click on
    // Allow.
    connect(keepOff, &QPushButton::clicked, this, &QDialog::reject);
    connect(allow, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace ivukitui
