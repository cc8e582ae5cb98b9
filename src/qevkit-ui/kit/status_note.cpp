/*
 * Lays out one row: a 16-point tinted symbol, a secondary-colour text of up to three lines taking
 * the spare width, and optionally a flat button. The widget is named for assistive tools by its
 * text alone.
 */
#include "qevkit-ui/kit/status_note.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/font_style.h"
#include "qevkit/foundation/design/theme.h"

namespace qevkitui {

StatusNote::StatusNote(const QString& icon, const QString& text, qevkit::ColorToken tint,
                       std::optional<QString> actionTitle, std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);

    icon_ = new SymbolView(icon, tint, 16);
    icon_->setObjectName("icon");
    row->addWidget(icon_, 0, Qt::AlignVCenter);

    text_ = new KitText(text);
    text_->setObjectName("text");
    text_->setFont(kitFont(11));
    text_->setColor(qevkit::SystemColor::secondaryLabel);
    text_->setMaxLines(3);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets the row grow taller as the text wraps to a second or third line at
    // narrower widths.
    policy.setHeightForWidth(true);
    text_->setSizePolicy(policy);
    row->addWidget(text_, 1, Qt::AlignVCenter);

    // A title without an action, or an action without a title, gives no button, and button_ stays
    // null.
    if (actionTitle && action) {
        button_ = new QPushButton(*actionTitle);
        button_->setObjectName("action");
        button_->setFlat(true);
        button_->setFont(kitFont(11, qevkit::FontWeight::medium));
        button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button_->setCursor(Qt::PointingHandCursor);
        // The action is moved into the lambda, which owns it; clicks call that copy.
        connect(button_, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
        row->addWidget(button_, 0, Qt::AlignVCenter);
    }

    // The accessible name is the plain text, not the button's title.
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

}  // namespace qevkitui
