#pragma once
#include <functional>
#include <optional>
#include <string>

#include "vantorel/screens/radar/radar_painting.h"

class QBoxLayout;
class QVBoxLayout;

namespace vantorel {

// The frame of every radar card: title, optional subtitle, accessory and
// trailing text over the content, on a rounded card with a hairline border.
class RadarCardFrame : public RadarPanel {
    Q_OBJECT
public:
    RadarCardFrame(const qevkit::RadarChrome& chrome, const std::string& title,
                   const std::optional<std::string>& subtitle, QWidget* parent = nullptr);

    void setTrailing(const std::string& text);
    void setAccessory(QWidget* accessory);
    QVBoxLayout* content() const { return content_; }
    QString title() const;

private:
    QVBoxLayout* content_ = nullptr;
    class QHBoxLayout* header_ = nullptr;
    qevkitui::KitText* title_ = nullptr;
    qevkitui::KitText* trailing_ = nullptr;
};

// Lays `row` out left to right while the room `owner` has is at least
// `sideBySide()` wide, top to bottom below that. The room is the width of the
// scroll area `owner` sits in, less its margins there, not `owner`'s own
// width, which a row laid side by side never lets fall below its least.
// With the inspector open the screen is too narrow for two cards abreast.
void stackWhenNarrow(QWidget* owner, QBoxLayout* row, std::function<int()> sideBySide);
void stackCardsWhenNarrow(QWidget* owner, QBoxLayout* row, int sideBySide);

}  // namespace vantorel
