#pragma once
#include <optional>
#include <string>

#include "vantorel/screens/radar/radar_painting.h"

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

}  // namespace vantorel
