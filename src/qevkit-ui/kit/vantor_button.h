#pragma once
#include <optional>

#include <QAbstractButton>
#include <QColor>

#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_accent.h"
#include "qevkit/foundation/design/vantor_icon_tone.h"

class QHBoxLayout;
class QVariantAnimation;

namespace qevkitui {

// How a kit button looks: what its plate is, its text colour and the tone
// it imposes on the icons of its label.
class VantorButtonKind {
public:
    enum class Kind { primary, tinted, icon, quiet, destructive };

    static VantorButtonKind primary(std::optional<qevkit::VantorAccent> accent = std::nullopt);
    static VantorButtonKind tinted(qevkit::IconHue hue);
    static VantorButtonKind icon(qevkit::IconHue hue);
    static VantorButtonKind quiet();
    static VantorButtonKind destructive();

    Kind kind() const { return kind_; }
    std::optional<qevkit::VantorAccent> accent() const { return accent_; }
    qevkit::IconHue hue() const { return hue_; }
    // Plate (or disc) opacity at rest, hovered and pressed; primary has none.
    const std::array<double, 3>* opacities() const;
    // The tone imposed on icons inside; none for quiet (icons keep their own).
    std::optional<qevkit::VantorIconTone> imposedTone() const;
    bool operator==(const VantorButtonKind&) const = default;

private:
    Kind kind_ = Kind::quiet;
    std::optional<qevkit::VantorAccent> accent_;
    qevkit::IconHue hue_ = qevkit::IconHue::violet;
};

// The button styles by name; each is the kind of button it makes.
struct VantorPrimaryButtonStyle {
    std::optional<qevkit::VantorAccent> accent;
    operator VantorButtonKind() const { return VantorButtonKind::primary(accent); }
};
struct VantorTintedButtonStyle {
    qevkit::IconHue hue;
    operator VantorButtonKind() const { return VantorButtonKind::tinted(hue); }
};
struct VantorQuietButtonStyle {
    operator VantorButtonKind() const { return VantorButtonKind::quiet(); }
};
struct VantorDestructiveButtonStyle {
    operator VantorButtonKind() const { return VantorButtonKind::destructive(); }
};
inline VantorButtonKind vantorPrimary() { return VantorButtonKind::primary(); }
inline VantorButtonKind vantorPrimary(qevkit::VantorAccent accent) { return VantorButtonKind::primary(accent); }
inline VantorButtonKind vantorTinted(qevkit::IconHue hue) { return VantorButtonKind::tinted(hue); }
inline VantorButtonKind vantorQuiet() { return VantorButtonKind::quiet(); }
inline VantorButtonKind vantorDestructive() { return VantorButtonKind::destructive(); }

// The one button of the kit: the caller's content (a title, a VantorLabel,
// an icon) on the plate its kind paints, with hover and press feedback, a
// keyboard focus ring, 0.4 opacity when disabled and a slight shrink while
// pressed. Hover and press changes ease out over 0.16 s.
class VantorButton : public QAbstractButton {
    Q_OBJECT
public:
    // How the button is drawn at this moment.
    struct Visual {
        double plateOpacity = 0;  // plate or disc
        double wash = 0;          // primary: > 0 white at that opacity, < 0 black
        double scale = 1;
        bool operator==(const Visual&) const = default;
    };

    explicit VantorButton(VantorButtonKind kind, QWidget* parent = nullptr);
    VantorButton(VantorButtonKind kind, const QString& title, QWidget* parent = nullptr);

    // The label inside; the button takes ownership. Its font and text colour
    // come from the button unless it sets its own.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // What assistive tools read for the button (its title).
    void setAccessibleText(const QString& title);

    const VantorButtonKind& kind() const { return kind_; }
    bool isHovered() const { return hover_; }
    int stateIndex() const;
    // The accent of a primary plate: the button's own, else the one handed
    // down by an ancestor.
    qevkit::VantorAccent effectiveAccent() const;
    // Text colour of the label; none for the icon style.
    std::optional<QColor> foreground() const;
    // The plate's colours: two (leading to trailing) for primary, one
    // otherwise, opacity not applied.
    QList<QColor> plateColors() const;
    Visual visual() const { return visual_; }
    Visual targetVisual() const;
    double opacity() const;

    // Null: follow the desktop.
    void setReduceMotion(std::optional<bool> reduce);
    bool reduceMotion() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void applyForeground();
    void applyEnabled();
    void retarget();
    QPainterPath plateShape(const QRectF& rect) const;

    VantorButtonKind kind_;
    QHBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
    bool hover_ = false;
    bool keyboardFocus_ = false;
    std::optional<bool> reduceMotion_;
    Visual visual_;
    Visual from_;
    Visual to_;
    QVariantAnimation* transition_ = nullptr;
    class ButtonEffect* effect_ = nullptr;
};

}  // namespace qevkitui
