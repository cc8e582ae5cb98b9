/*
 * Small widget builders for the engine form. They make layouts with set spacing and margins, text
 * in the kit font, hints in muted or warning colour, chips and cards drawn on a painted rounded
 * shape, and buttons that route clicks to a callback. A deferred redraw helper is also here.
 * column and row install their layout on the given host, while chip, card, label and button return
 * new widgets with no parent, which the caller must add to a layout.
 */
#include "ivukit-ui/engineform/form/zephra_ai_form_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"

namespace ivukitui::ZephraAIFormParts {

namespace {

// A rounded shape filled and outlined with two palette colours.
class ZephraAIFormShape final : public QWidget {
public:
    // A negative radius means a pill shape: at paint time it becomes half the box height.
    ZephraAIFormShape(qevkit::ColorToken fill, std::optional<qevkit::ColorToken> stroke, double radius,
                      double fillOpacity = 1.0)
        : fill_(fill), stroke_(stroke), radius_(radius), fillOpacity_(fillOpacity) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Insetting by half a pixel puts the 1-pixel stroke on pixel centres, so it is not clipped
        // at the widget's edges.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = radius_ < 0 ? box.height() / 2 : radius_;
        painter.setBrush(qevkitui::tokenColor(fill_, fillOpacity_));
        painter.setPen(stroke_ ? QPen(qevkitui::tokenColor(*stroke_), 1) : Qt::NoPen);
        painter.drawRoundedRect(box, radius, radius);
    }

private:
    qevkit::ColorToken fill_;
    std::optional<qevkit::ColorToken> stroke_;
    double radius_;
    double fillOpacity_;
};

}  // namespace

QString q(const std::string& text) { return QString::fromStdString(text); }

QVBoxLayout* column(QWidget* host, int spacing, int margin) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* row(QWidget* host, int spacing) {
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

qevkitui::KitText* text(const std::string& value, qevkit::ColorToken color, double size, bool semibold,
                        const char* name, int maxLines, bool mono) {
    const QFont font = qevkitui::kitFont(size, semibold ? qevkit::FontWeight::semibold : qevkit::FontWeight::regular,
                                         mono ? qevkit::FontDesign::monospaced : qevkit::FontDesign::standard);
    return qevkitui::kitText(value, font, color, name, maxLines);
}

qevkitui::KitText* hint(const ivukit::IvuFormPalette& palette, const std::string& value, const char* name,
                        bool warning) {
    return text(value, warning ? palette.warning : palette.muted, 11, false, name);
}

QWidget* chip(const ivukit::IvuFormPalette& palette, const std::string& value, qevkit::ColorToken color,
              const char* name) {
    // The chip is the border colour at half opacity with no stroke, and radius -1 gives fully
    // rounded ends. Its fixed size policy keeps it at its content size in a row.
    auto* capsule = new ZephraAIFormShape(palette.border, std::nullopt, -1, 0.5);
    capsule->setObjectName(name);
    auto* layout = new QHBoxLayout(capsule);
    layout->setContentsMargins(8, 3, 8, 3);
    auto* label = text(value, color, 10, true, "", 1);
    layout->addWidget(label);
    capsule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    capsule->setAccessibleName(q(value));
    return capsule;
}

QWidget* card(const ivukit::IvuFormPalette& palette, const std::string& title, const char* name,
              QVBoxLayout** content) {
    auto* whole = new QWidget;
    whole->setObjectName(name);
    auto* layout = column(whole, 8);
    // The title is uppercased through QString, so non-ASCII letters are uppercased too.
    auto* overline = text(q(title).toUpper().toStdString(), palette.muted, 10, true, "", 1);
    overline->setTracking(0.6);
    layout->addWidget(overline);
    // The box uses radius 10, the card colour and a border stroke. Its inner column (spacing 14,
    // margin 16) is handed back through content.
    auto* box = new ZephraAIFormShape(palette.card, palette.border, 10);
    *content = column(box, 14, 16);
    layout->addWidget(box);
    return whole;
}

QWidget* label(const ivukit::IvuFormPalette& palette, const std::string& title, const std::string& help) {
    auto* pair = new QWidget;
    auto* layout = column(pair, 2);
    layout->addWidget(text(title, palette.ink, 13, true, "", 1));
    layout->addWidget(text(help, palette.muted, 11));
    return pair;
}

void redrawSoon(QObject* owner, bool& pending, std::function<void()> redraw) {
    if (pending) return;
    pending = true;
    // Because the timer uses owner as its context, it is dropped if owner is destroyed first, so
    // the referenced pending flag is not touched afterwards.
    QTimer::singleShot(0, owner, [&pending, redraw = std::move(redraw)] {
        pending = false;
        redraw();
    });
}

QPushButton* button(const std::string& title, const std::string& name, bool enabled, bool prominent,
                    std::function<void()> action) {
    auto* push = new QPushButton(q(title));
    push->setObjectName(q(name));
    push->setEnabled(enabled);
    // With default and autoDefault off, pressing Return in a dialog's line edit does not click
    // this button.
    push->setDefault(false);
    push->setAutoDefault(false);
    if (prominent) push->setProperty("prominent", true);
    QObject::connect(push, &QPushButton::clicked, push, [action = std::move(action)] { action(); });
    return push;
}

}  // namespace ivukitui::ZephraAIFormParts
