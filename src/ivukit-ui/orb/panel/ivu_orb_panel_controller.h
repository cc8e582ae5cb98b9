#pragma once
#include <memory>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "ivukit-ui/orb/floating/ivu_floating_orb.h"
#include "ivukit-ui/orb/floating/ivu_orb_panel_copy.h"
#include "ivukit/orb/binding/ivu_orb_ports.h"
#include "ivukit/orb/placement/ivu_orb_roam.h"
#include "ivukit/orb/position/ivu_orb_panel_position.h"

namespace ivukitui {

// Owns the floating orb's window: when it shows, where it sits (stored
// position, a corner, or roaming), its size, the click-through mask kept
// in step with the face's shape, and popovers anchored at the orb, all on
// the orb's screen. The binding drives it through `update`; nothing here
// has a timer for state, and none runs while the orb sits still.
class IvuOrbPanelController final : public QObject, public ivukit::IvuOrbPanelTarget {
    Q_OBJECT
public:
    IvuOrbPanelController(IvuOrbPanelActions actions, IvuOrbPanelCopy copy, const std::string& directory,
                          QObject* parent = nullptr);
    ~IvuOrbPanelController() override;

    void update(const ivukit::IvuOrbPanelInput& input) override;
    std::optional<ivukit::IvuRect> orbFrame() const override;
    void open() override { actions_.open(); }

    // Adopts, stores and applies a placement mode.
    void choosePlacement(ivukit::IvuOrbPlacement mode);
    // Switches to "where I left it" and puts the window's origin (y up) at
    // the point.
    void move(const ivukit::IvuPoint& origin);
    // Shows the content in a popover at the orb; the controller takes it.
    // False (the caller keeps the content) while the orb is not visible.
    bool showPopover(QWidget* content);
    void closePopover();

    bool isShowing() const { return showing_; }
    ivukit::IvuOrbPlacement placement() const { return placement_; }
    ivukit::IvuOrbSize orbSize() const { return size_; }
    // None before the first show or move.
    IvuFloatingOrb* window() const { return panel_; }
    QWidget* popover() const { return popover_; }
    bool roaming() const { return roamTimer_.isActive(); }
    int maskWrites() const { return maskWrites_; }
    const ivukit::IvuOrbPanelPosition& position() const { return position_; }

private:
    void install();
    void present();
    void dismiss();
    void place();
    void resize(ivukit::IvuOrbSize size);
    void choose(ivukit::IvuOrbPlacement mode, bool placeNow);
    void syncPointer();
    void pointerTick();
    void syncRoam();
    void roamTick();
    void moveToRoam(const ivukit::IvuRect& visible);
    void refreshAccessibility();
    // `ours`: a move of the controller's own, which the window-moved
    // observer never stores.
    void setOrigin(const ivukit::IvuPoint& origin, bool ours = true);
    ivukit::IvuPoint origin() const;
    // The origin slid onto the screen nearest the window's centre.
    ivukit::IvuPoint keptOnScreen(const ivukit::IvuPoint& origin) const;
    std::optional<ivukit::IvuRect> screenUnderOrb() const;
    ivukit::IvuRect roamFrame() const;
    std::string arrangement() const;
    bool exposed() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    IvuOrbPanelActions actions_;
    IvuOrbPanelCopy copy_;
    ivukit::IvuOrbPanelPosition position_;
    QPointer<IvuFloatingOrb> panel_;
    bool placing_ = false;
    std::optional<QPoint> placedAt_;
    bool showing_ = false;
    ivukit::IvuOrbPlacement placement_;
    ivukit::IvuOrbSize size_ = ivukit::IvuOrbSize::medium;
    ivukit::IvuVoiceState voice_;
    std::optional<qevkit::HonestState::Kind> state_;
    bool micLive_ = false;
    ivukit::IvuOrbRoam roam_;
    QTimer roamTimer_;
    QElapsedTimer roamClock_;
    qint64 roamLast_ = 0;
    QPointer<QWidget> popover_;
    int maskWrites_ = 0;
};

}  // namespace ivukitui
