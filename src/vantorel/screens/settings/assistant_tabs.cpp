/*
 * Builds the placeholder widgets for the assistant and engine settings tabs. Each is a design-kit
 * EmptyState made from an aggregate with a symbol name, a localized title and body, empty optional
 * fields and a fixed object name.
 */
#include "vantorel/screens/settings/assistant_tabs.h"

#include "qevkit-ui/kit/empty_state.h"
#include "qevkit-ui/kit/kit_l10n.h"

namespace vantorel {

// Returns a new widget with no parent, so the tab that adds it takes ownership. Nothing is cached,
// so each call builds a fresh widget.
QWidget* makeAssistantTabPlaceholder() {
    return new qevkitui::EmptyState({"sparkles",
                                     qevkitui::localized("vl.settings.assistantFormLater"),
                                     qevkitui::localized("vl.settings.assistantFormLaterBody"),
                                     std::nullopt,
                                     {},
                                     std::nullopt,
                                     {},
                                     QStringLiteral("settings-ivu-placeholder")});
}

QWidget* makeEngineTabPlaceholder() {
    return new qevkitui::EmptyState({"gearshape",
                                     qevkitui::localized("vl.settings.engineFormLater"),
                                     qevkitui::localized("vl.settings.engineFormLaterBody"),
                                     std::nullopt,
                                     {},
                                     std::nullopt,
                                     {},
                                     QStringLiteral("settings-zephraai-placeholder")});
}

}  // namespace vantorel
