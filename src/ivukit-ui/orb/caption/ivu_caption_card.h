#pragma once
#include <functional>

#include <QWidget>

#include "ivukit/orb/caption/ivu_caption.h"

class QLabel;

namespace qevkitui {
class VantorButton;
}

namespace ivukitui {

class IvuStateChip;

// The dark card beside the floating orb: the line being said, how it
// reaches the user, a footnote, and Mute and Open. Always dark; 340 points
// wide, as tall as its words.
class IvuCaptionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 340;

    IvuCaptionCard(const ivukit::IvuCaption& caption, std::function<void()> mute, std::function<void()> open,
                   QWidget* parent = nullptr);

    const ivukit::IvuCaptionFace& face() const { return face_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ivukit::IvuCaptionFace face_;
};

}  // namespace ivukitui
