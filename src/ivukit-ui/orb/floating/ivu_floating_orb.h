#pragma once
#include <functional>
#include <optional>

#include <QRegion>
#include <QWidget>

#include "ivukit-ui/orb/floating/ivu_state_chip.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/orb/placement/ivu_orb_press.h"

class QMenu;

namespace ivukitui {

// The floating orb's window: a frameless tool window above the others that
// never takes focus, with the orb on its disc rectangle and the state chip
// hanging under it. Only the disc and the chip take the mouse (the window's
// shape); a press under six points of travel is a click, more drags the
// window, the right button asks for the menu.
class IvuFloatingOrb : public QWidget {
    Q_OBJECT
public:
    explicit IvuFloatingOrb(QWidget* parent = nullptr);

    // The face's inputs, as the controller writes them.
    void setVoice(const ivukit::IvuVoiceState& voice);
    void setState(std::optional<qevkit::HonestState::Kind> state);
    void setMicLive(bool live);
    void setLabelShown(bool shown);
    void setOrbSize(ivukit::IvuOrbSize size);
    void setListeningWord(const QString& word);
    // What assistive tools read for the window; empty: the orb's own label.
    void setAccessibilityLabel(const QString& label);

    ivukit::IvuOrbSize orbSize() const { return geometry_.size; }
    const ivukit::IvuOrbPanelGeometry& panelGeometry() const { return geometry_; }
    bool pressed() const { return pressed_; }
    // The chip's frame in window coordinates with the origin bottom-left;
    // none while the chip is empty.
    std::optional<ivukit::IvuRect> chipFrame() const;
    IvuOrbView& orb() { return *orb_; }
    IvuStateChip& chip() { return *chip_; }
    // The chip's opacity: shown, or at once under reduce motion.
    double chipOpacity() const;

    // Sets the click-through mask to the disc and chip when it differs;
    // true when it changed.
    bool refreshMask();
    QRegion clickRegion() const;
    // The mask last set. It shapes the window, not the widget: a widget's
    // mask would also clip every frame the orb paints to the ellipse's many
    // rectangles, and nothing the orb draws reaches past it.
    const QRegion& clickMask() const { return clickMask_; }

    std::function<void()> onClick = [] {};
    std::function<void(bool)> onPress = [](bool) {};
    std::function<void()> onDragBegan = [] {};
    std::function<QMenu*()> makeMenu = [] { return static_cast<QMenu*>(nullptr); };
    std::function<void()> onPointerMoved = [] {};
    // Where a drag may put the window's top-left: the controller keeps it on
    // a screen.
    std::function<QPoint(QPoint)> keepOnScreen = [](QPoint topLeft) { return topLeft; };

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutFace();
    void shapeWindow();
    ivukit::IvuPoint flipped(QPointF point) const;

    ivukit::IvuOrbPanelGeometry geometry_;
    ivukit::IvuVoiceState voice_;
    std::optional<qevkit::HonestState::Kind> state_;
    bool micLive_ = false;
    bool pressed_ = false;
    bool labelShown_ = false;
    QString listeningWord_;
    QString accessibilityLabel_;
    ivukit::IvuOrbPress press_;
    QPoint dragOffset_;
    bool systemMove_ = false;
    QRegion clickMask_;
    IvuOrbView* orb_;
    IvuStateChip* chip_;
};

}  // namespace ivukitui
