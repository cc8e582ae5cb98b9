#pragma once
#include <QColor>
#include <QFont>
#include <QPlainTextEdit>

namespace vantorel {

// A plain-text editor that stays inside the width it is given: long lines
// wrap, there is never a horizontal scroller, it scrolls down. Text is taken
// as typed (no substitutions of any kind) and of any length. `edited` tells
// every change the user makes (typing, pasting, dropping, undo); `setText`
// replaces the whole text from outside and keeps the selection where it
// still fits. A background with alpha 0 draws none.
class BoundedTextEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    BoundedTextEditor(const QFont& font, const QColor& textColor, const QColor& backgroundColor,
                      QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    // Replaces the text when it differs; the caret and selection stay, cut
    // to the new text's length.
    void setText(const QString& text);
    void setColors(const QColor& textColor, const QColor& backgroundColor);
    bool drawsBackground() const { return drawsBackground_; }

signals:
    void edited(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool settingFromOutside_ = false;
    bool drawsBackground_ = true;
};

}  // namespace vantorel
