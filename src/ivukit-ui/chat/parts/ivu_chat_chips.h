#pragma once
#include <QLabel>
#include <QPushButton>

#include "ivukit-ui/chat/parts/ivu_revealing_text.h"

#include "ivukit/chat/model/ivu_place_ref.h"

namespace ivukitui {

// The severity word upper-cased in its rank's colour.
QLabel* ivuSeverityChip(const std::string& severity, QWidget* parent = nullptr);
// "file:line" in a monospaced face, selectable.
QLabel* ivuFileChip(const ivukit::IvuPlaceRef& place, QWidget* parent = nullptr);

class IvuChatTween;
class IvuSlideFade;

// A small capsule button: lit while hovered and enabled, easing into it on
// the chat's hover curve and lifting a point unless motion is reduced.
class IvuActionChip : public QPushButton {
    Q_OBJECT
public:
    IvuActionChip(const QString& title, const QString& help, bool enabled, QWidget* parent = nullptr);
    bool lit() const { return hover_ && isEnabled(); }
    void setMotion(IvuRevealingText::Timing timing, bool reduceMotion);
    // How far into its lit look, 0 to 1.
    double glow() const;
    double lift() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void restyle();
    bool hover_ = false;
    bool reduceMotion_ = false;
    IvuChatTween* glow_ = nullptr;
    IvuSlideFade* lift_ = nullptr;
};

}  // namespace ivukitui
