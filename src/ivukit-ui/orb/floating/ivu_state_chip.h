#pragma once
#include <optional>

#include <QWidget>

#include "qevkit/review/seats/honest_state.h"

namespace ivukitui {

// The small capsule under the floating orb: the review state's glyph and
// word, a microphone glyph while listening (with the listening word when no
// state is known), a waveform glyph while speaking.
class IvuStateChip : public QWidget {
    Q_OBJECT
public:
    explicit IvuStateChip(QWidget* parent = nullptr);

    void setContent(std::optional<qevkit::HonestState::Kind> kind, bool listening, const QString& listeningWord,
                    bool speaking, double fontSize);
    QString text() const;
    // The leading glyph: "mic", "waveform" or empty.
    QString leadingGlyph() const;
    // Nothing to show: no state and not listening.
    bool isEmpty() const;
    QSize sizeHint() const override;
    // The whole chip's opacity, 0 to 1.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont wordFont() const;
    int glyphSide() const;
    int horizontalPadding() const;
    int verticalPadding() const;

    std::optional<qevkit::HonestState::Kind> kind_;
    bool listening_ = false;
    bool speaking_ = false;
    QString listeningWord_;
    double fontSize_ = 10;
    double opacity_ = 1;
};

}  // namespace ivukitui
