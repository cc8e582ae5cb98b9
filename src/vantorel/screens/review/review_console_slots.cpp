/*
 * Turns one slot factory of the review console into a widget. When the factory is empty, or when
 * it returns null, it builds a holder with a muted "not built" line instead.
 */
#include "vantorel/screens/review/review_console_slots.h"

#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/review/console_widgets.h"

namespace vantorel {

QWidget* buildSlot(const ReviewConsoleSlots::Factory& factory, ReviewConsoleState& console, QWidget* parent,
                   const char* objectName) {
    if (factory) {
        // A factory that returns null falls through to the placeholder, the same as an empty
        // factory.
        if (QWidget* built = factory(console, parent)) return built;
    }
    auto* holder = new QWidget(parent);
    holder->setObjectName(objectName);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 4, 0, 4);
    column->addWidget(qevkitui::kitText(qevkit::L10n::shared().t("vl.findingsReview.slotNotBuilt"),
                                        qevkitui::kitFont(12), qevkit::Theme::vantorMuted, "slot-placeholder", 0));
    // Only the fallback holder gets this property. A factory's own widget is returned untouched.
    holder->setProperty("placeholder", true);
    return holder;
}

}  // namespace vantorel
