#pragma once
#include <optional>
#include <string>

#include <QWidget>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/vantor_accent.h"
#include "qevkit/radar/views/radar_chrome.h"
#include "qevkit/radar/views/radar_screen_model.h"

class QFrame;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel {

class RadarStoreBridge;
class RadarFilterBar;
class RadarCoverageBanner;
class RadarInspectorView;
class RadarTilesView;
class RadarPulseChart;
class RadarHeatGridView;
class RadarCategoryBarsView;
class RadarMatchesList;
class RadarCardFrame;
class RadarPanel;

// The radar: a search over every record the radar has read, the filter bar,
// the coverage banner and, by state, a state card over a skeleton or the
// result cards; a selected record opens the inspector beside them. It owns
// no data: it shows the store and writes its filter and selection. Object
// names: "radar-screen", "radar-search", "radar-search-clear",
// "radar-key-hint", "radar-results" with "radar-tiles", "radar-pulse",
// "radar-heat-grid", "radar-severity-by-category" and "radar-matches",
// "radar-inspector-rule" and "radar-inspector".
class RadarScreen : public QWidget {
    Q_OBJECT
public:
    RadarScreen(RadarStoreBridge& bridge, const qevkit::Clock& clock,
                qevkit::VantorAccent accent = qevkit::VantorAccent::vantorel, QWidget* parent = nullptr);
    ~RadarScreen() override;

    void render();
    QLineEdit* searchField() const { return search_; }
    const qevkit::RadarContent& content() const { return content_; }
    QSize sizeHint() const override { return {1240, 1000}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeSearchRow();
    QWidget* makeResults();
    void renderResults();
    void renderInspector();
    void setQuery(const QString& text);

    RadarStoreBridge& bridge_;
    const qevkit::Clock& clock_;
    qevkit::RadarChrome chrome_;
    bool onScreen_ = false;
    long long seenFocus_ = 0;
    qevkit::RadarContent content_;
    bool contentShown_ = false;

    QLineEdit* search_ = nullptr;
    QToolButton* clear_ = nullptr;
    RadarPanel* searchRow_ = nullptr;
    RadarFilterBar* bar_ = nullptr;
    RadarCoverageBanner* banner_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QWidget* state_ = nullptr;
    qevkitui::KitText* setAside_ = nullptr;
    QWidget* results_ = nullptr;
    RadarTilesView* tiles_ = nullptr;
    RadarPulseChart* pulse_ = nullptr;
    qevkitui::KitText* pulseSummary_ = nullptr;
    RadarHeatGridView* heat_ = nullptr;
    qevkitui::KitText* hotSpot_ = nullptr;
    qevkitui::KitText* basis_ = nullptr;
    RadarCategoryBarsView* bars_ = nullptr;
    RadarCardFrame* matchesCard_ = nullptr;
    RadarMatchesList* matches_ = nullptr;
    QFrame* rule_ = nullptr;
    RadarInspectorView* inspector_ = nullptr;
    std::optional<std::string> inspectedID_;
};

}  // namespace vantorel
