#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>
#include <functional>
#include <optional>

#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/font_style.h"
#include "qevkit/foundation/design/icon_hue.h"
#include "qevkit/foundation/design/vantor_icon.h"
#include "qevkit/overview/rows/overview_row.h"

class QHBoxLayout;
class QVBoxLayout;

class QScrollArea;

namespace vantorel {

// A text of the overview; `maxLines` 0 wraps without limit.
qevkitui::KitText* overviewText(const std::string& text, const qevkit::FontStyle& font, qevkit::ColorToken color,
                                const QString& name = {}, int maxLines = 0);
// A kit button with an icon label, calling `pressed` when clicked.
qevkitui::VantorButton* overviewButton(qevkitui::VantorButtonKind kind, const std::string& title,
                                       qevkit::VantorIcon icon, qevkit::IconHue hue, const QString& name,
                                       std::function<void()> pressed);

// A rounded panel: a fill, an optional 1-point border inside its edge
// (dashed 4 on, 3 off when asked), and rows' separators drawn by the rows.
class OverviewPanel : public QWidget {
    Q_OBJECT
public:
    struct Look {
        std::optional<qevkit::ColorToken> fill;
        std::optional<qevkit::ColorToken> border;
        bool dashed = false;
        double radius = 10;
        bool bottomRule = false;  // a 1-point border line along the bottom edge
    };
    explicit OverviewPanel(Look look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

// The shape-and-colour mark of a standing.
class OverviewStateGlyph : public QWidget {
    Q_OBJECT
public:
    explicit OverviewStateGlyph(qevkit::OverviewStanding standing, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::OverviewStanding standing_;
};

// A page of the overview: its header over a scroll area of blocks, built
// again whole on each change; a burst of changes rebuilds it once, and a
// hidden page once when it is shown again.
class OverviewScrollPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void rebuild() = 0;

    // The rebuilds that follow keep the widget named by the first of `names`
    // found where it was on screen: the row or button the user acted on,
    // else what it became. Until another action or the user's own scroll.
    void keepInView(QStringList names);

protected:
    // Asks for one rebuild after the changes now being delivered.
    void rebuildLater();
    void showEvent(QShowEvent* event) override;
    // Replaces what the page shows: `header`, then the blocks `fill` adds.
    void replaceContent(QWidget* header, const std::function<void(QVBoxLayout*)>& fill);
    bool rebuildPending_ = false;

private:
    bool staleWhileHidden_ = false;
    QWidget* anchorIn(QWidget* root) const;

    QWidget* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QStringList anchor_;
    bool restoring_ = false;
};

// A block's heading line: its overline, then `trailing` at the far end.
QHBoxLayout* overviewHeading(const std::string& overline, QWidget* trailing);

// The reading line of a page header: a tone bar, the overline and sentence,
// the as-of label ("<name>-as-of").
std::string overviewAsOfNow();
QWidget* overviewReadingLine(const qevkit::OverviewReading& reading, const QString& name);

}  // namespace vantorel
