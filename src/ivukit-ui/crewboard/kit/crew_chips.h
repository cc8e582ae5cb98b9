#pragma once
#include <string>

#include <QWidget>

#include "ivukit-ui/crewboard/kit/crew_plate.h"
#include "ivukit/crewboard/kit/crew_palette.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/font_style.h"

namespace ivukitui {

// A kit text in the system font at `points` and `weight`, in `color`;
// `maxLines` 0 wraps without limit.
qevkitui::KitText* crewText(const std::string& text, double points, qevkit::FontWeight weight, qevkit::ColorToken color,
                            const char* name = "", int maxLines = 1);

// An honest state as a symbol and words on a tinted capsule; keeps its
// ideal size.
class CrewStateChip : public CrewPlate {
    Q_OBJECT
public:
    CrewStateChip(qevkit::HonestState::Kind kind, const std::string& words, QWidget* parent = nullptr);
    qevkit::HonestState::Kind kind() const { return kind_; }
    QString words() const;

private:
    qevkit::HonestState::Kind kind_;
    qevkitui::KitText* words_;
};

// A seat's initials in a circle tinted with its hue; hidden from assistive
// tools, as the name beside it says the same.
class CrewMonogram : public QWidget {
    Q_OBJECT
public:
    CrewMonogram(const std::string& initials, qevkit::IconHue hue, double size, QWidget* parent = nullptr);
    QString initials() const { return initials_; }
    double textPoints() const { return size_ >= 40 ? 15 : 12; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString initials_;
    qevkit::IconHue hue_;
    double size_;
};

// A short text in a small monospaced chip; keeps its ideal size.
class CrewCodeChip : public CrewPlate {
    Q_OBJECT
public:
    CrewCodeChip(const std::string& text, const ivukit::CrewPalette& palette, QWidget* parent = nullptr);
    QString text() const;

private:
    qevkitui::KitText* text_;
};

// A one-sentence notice of the board on a raised plate.
class CrewInfoRow : public CrewPlate {
    Q_OBJECT
public:
    CrewInfoRow(const std::string& text, const ivukit::CrewPalette& palette, QWidget* parent = nullptr);
    QString text() const;

private:
    qevkitui::KitText* text_;
};

}  // namespace ivukitui
