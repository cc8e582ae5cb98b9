#pragma once
#include <functional>
#include <optional>
#include <string>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/design/font_style.h"
#include "qevkit/workspace/lenses/research_store.h"

class QBoxLayout;
class QVBoxLayout;

namespace vantorel {

// The workspace's split view is drawn in the light appearance whatever the
// desktop's: its parts resolve every colour in light.
QColor workspaceColor(const qevkit::ColorToken& token, double opacity = 1.0);
QString workspaceText(const std::string& text);

// A text in a type style and colour; `lines` 0 wraps without limit, 1 stays
// on one line.
QLabel* workspaceLabel(const std::string& text, const qevkit::FontStyle& style, const qevkit::ColorToken& color,
                       QWidget* parent, int lines = 1);

// A symbol tinted in the light appearance.
class WorkspaceSymbol : public qevkitui::SymbolView {
public:
    WorkspaceSymbol(const std::string& name, qevkit::ColorToken tint, double size, QWidget* parent = nullptr);

protected:
    QColor glyphColor() const override;

private:
    qevkit::ColorToken lightTint_;
};

// A rounded panel: fill and a one-point inside border, its content laid out
// by the layout it is given.
class WorkspacePlate : public QWidget {
public:
    WorkspacePlate(QColor fill, QColor border, double radius, QWidget* parent = nullptr);
    void setColors(QColor fill, QColor border);
    bool isCapsule = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor border_;
    double radius_;
};

// Removes and deletes every item of a layout (nested layouts too).
void clearWorkspaceLayout(QBoxLayout* layout);

// The research lenses' shared pieces.
// Adds a wrapping text centred in `column`, as wide as the column allows up
// to `maxWidth`: a wrapped label aligned on its own would be laid at its
// narrowest and cut to a word or two.
void addCentredText(QBoxLayout* column, QLabel* text, int maxWidth);
QWidget* researchEmptyPlate(const qevkit::ResearchEmptyState& state, QWidget* parent);
QWidget* researchNoticeBar(const std::string& message, bool isCaution, QWidget* parent);
QWidget* researchLensHeader(const std::string& title, const std::string& subtitle, QWidget* parent);
// The card's content goes into the returned layout.
WorkspacePlate* researchCard(QWidget* parent, QVBoxLayout** content);
QWidget* researchResultCount(const std::string& label, QWidget* parent);
QWidget* researchLoadingSkeleton(int rowCount, QWidget* parent);

// A button that is pressed once to arm it and again to carry out what it
// does; the lens that shows it keeps which one is armed.
class ResearchDestructiveButton : public QPushButton {
public:
    struct Face {
        std::string title;
        std::string armedTitle;
        std::string identifier;
        bool isArmed = false;
        bool isEnabled = true;
    };
    ResearchDestructiveButton(const Face& face, std::function<void()> arm, std::function<void()> confirm,
                              QWidget* parent);
};

// A small bordered button.
QPushButton* workspaceButton(const std::string& title, const std::string& identifier, QWidget* parent,
                             bool primary = false);

}  // namespace vantorel
