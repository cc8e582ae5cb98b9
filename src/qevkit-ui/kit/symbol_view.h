#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

#include "qevkit/foundation/design/color_token.h"

namespace qevkitui {

// One symbol (by its symbol name) drawn as a glyph of the icon font, centred
// in a square box of `size` points. The glyph's em is the box: the icon
// font's glyphs fill about 82% of their em, the share the kit sizes symbols
// to. Hidden from accessibility and from the mouse: whatever holds it
// speaks and clicks for it.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(QString symbolName, qevkit::ColorToken tint, double size, QWidget* parent = nullptr);

    const QString& symbolName() const { return symbolName_; }
    double boxSize() const { return size_; }
    bool hasGlyph() const;
    // Degrees about the centre (a spinning icon button turns its icon).
    void setRotation(double degrees);
    double rotation() const { return rotation_; }
    void setTint(qevkit::ColorToken tint);

    // The colour the glyph is drawn in now.
    virtual QColor glyphColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbolName_;
    qevkit::ColorToken tint_;
    double size_;
    double rotation_ = 0;
};

}  // namespace qevkitui
