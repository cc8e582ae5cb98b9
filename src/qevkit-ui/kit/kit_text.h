#pragma once
#include <array>
#include <optional>
#include <string>

#include <QLabel>

#include "qevkit/foundation/design/color_token.h"

namespace qevkitui {

// A text as the kit shows it: at most `maxLines` lines (0: no limit), first
// shrinking its font down to `minimumScale` to fit, then cut with an ellipsis
// at the end of the last line. Its ideal width is the whole text on one
// line; it can be squeezed to nothing. Without a colour of its own it takes
// its parent's text colour (a kit button's foreground).
class KitText : public QLabel {
    Q_OBJECT
public:
    explicit KitText(const QString& text = {}, QWidget* parent = nullptr);

    void setMaxLines(int lines);
    int maxLines() const { return maxLines_; }
    void setMinimumScale(double scale);
    void setColor(std::optional<qevkit::ColorToken> token, double opacity = 1.0);
    void setCentered(bool centered);
    // Extra space between letters, in points.
    void setTracking(double points);

    // What is drawn at the current width: the lines (the last one cut when
    // the text did not fit) and the scale of the font.
    QStringList shownLines() const;
    double shownScale() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines_ != 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Fit {
        QStringList lines;
        double scale = 1;
        QFont font;
        double lineHeight = 0;
    };
    // Everything a fit depends on: layouts ask the same width several
    // times a pass and paint asks once more, and each fit wraps and shapes
    // the text at every shrink step.
    struct FitKey {
        double width = 0;
        QString text;
        QFont font;
        int maxLines = 1;
        double minimumScale = 1;
        bool operator==(const FitKey&) const = default;
    };
    Fit fit(double width) const;
    Fit fitAnew(double width) const;
    QFont scaledFont(double scale) const;
    QStringList wrap(const QFont& font, double width, int limit, bool* cut) const;
    double oneLineWidth() const;

    int maxLines_ = 1;
    double minimumScale_ = 1;
    std::optional<qevkit::ColorToken> color_;
    double opacity_ = 1;
    bool centered_ = false;
    // The last fits made, the latest used first: a layout pass asks at up
    // to three widths (the column's, a share of it, the minimum) and paint
    // at one of them.
    mutable std::array<std::optional<std::pair<FitKey, Fit>>, 4> fits_;
    // The whole text's width on one line, for the text and font it was
    // measured in: layouts ask the ideal size again on every pass.
    struct Measured {
        QString text;
        QFont font;
        double width = 0;
    };
    mutable std::optional<Measured> oneLine_;
};

// A kit text in one font and colour token, named `name` for tests and
// read-out when one is given; `maxLines` 0 wraps without limit.
KitText* kitText(const std::string& value, const QFont& font, qevkit::ColorToken color, const char* name = "",
                 int maxLines = 1, double opacity = 1);

}  // namespace qevkitui
