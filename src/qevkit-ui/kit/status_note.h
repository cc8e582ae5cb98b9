#pragma once
#include <functional>
#include <optional>

#include <QWidget>

#include "qevkit/foundation/design/color_token.h"

class QPushButton;

namespace qevkitui {

class KitText;
class SymbolView;

// A note of one to three lines with a tinted icon, for a status or a hint
// inside a pane, and a small action button when the caller gives both its
// title and its action. Read out as one element: its text.
class StatusNote : public QWidget {
    Q_OBJECT
public:
    StatusNote(const QString& icon, const QString& text, qevkit::ColorToken tint,
               std::optional<QString> actionTitle = std::nullopt, std::function<void()> action = {},
               QWidget* parent = nullptr);

    SymbolView* iconView() const { return icon_; }
    KitText* textView() const { return text_; }
    // Null when the note has no button.
    QPushButton* actionButton() const { return button_; }

private:
    SymbolView* icon_;
    KitText* text_;
    QPushButton* button_ = nullptr;
};

}  // namespace qevkitui
