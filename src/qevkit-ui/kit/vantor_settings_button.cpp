/*
 * Makes the quiet settings button. Its content is a gear-and-title label, its accessible text is
 * the localized title, its tooltip is a localized help string, and clicking runs an optional
 * action.
 */
#include "qevkit-ui/kit/vantor_settings_button.h"

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/vantor_label.h"

namespace qevkitui {

VantorSettingsButton::VantorSettingsButton(std::function<void()> action, QWidget* parent)
    : VantorButton(VantorQuietButtonStyle{}, parent) {
    const QString title = localized("qev.ds.settings");
    // The quiet kind imposes no tone, so the gear keeps this violet hue.
    setContent(new VantorLabel(title, qevkit::VantorIcon::settings, qevkit::IconHue::violet));
    setAccessibleText(title);
    setToolTip(localized("qev.ds.settingsHelp"));
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

// The cast holds only while the content is still the label set in the constructor.
VantorLabel* VantorSettingsButton::label() const { return static_cast<VantorLabel*>(content()); }

}  // namespace qevkitui
