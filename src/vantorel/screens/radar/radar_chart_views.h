#pragma once
#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "qevkit/radar/views/radar_charts.h"
#include "qevkit/radar/views/radar_chrome.h"

namespace vantorel {

// The severity tiles: high, medium, low and not measured side by side.
class RadarTilesView : public QWidget {
    Q_OBJECT
public:
    explicit RadarTilesView(const qevkit::RadarChrome& chrome, QWidget* parent = nullptr);
    void setTiles(std::vector<qevkit::RadarTile> tiles);
    const std::vector<qevkit::RadarTile>& tiles() const { return tiles_; }
    // One row of tiles while each gets its words whole, else two rows.
    static constexpr int tileHeight = 104;
    static constexpr int narrowestTile = 170;
    int columnsAt(int width) const;
    QSize sizeHint() const override { return {640, tileHeight}; }
    QSize minimumSizeHint() const override { return {320, tileHeight}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qevkit::RadarChrome chrome_;
    std::vector<qevkit::RadarTile> tiles_;
};

// The pulse chart: 30 day columns stacked by severity and the undated apart.
class RadarPulseChart : public QWidget {
    Q_OBJECT
public:
    static constexpr double chartHeight = 170;
    explicit RadarPulseChart(const qevkit::RadarChrome& chrome, QWidget* parent = nullptr);
    void setPulse(qevkit::RadarPulse pulse);
    const qevkit::RadarPulse& pulse() const { return pulse_; }
    QSize sizeHint() const override { return {420, int(chartHeight) + 16 + 18}; }
    QSize minimumSizeHint() const override { return {340, int(chartHeight) + 16 + 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF columnRect(std::size_t index) const;
    qevkit::RadarChrome chrome_;
    qevkit::RadarPulse pulse_;
};

// The heat grid: categories against projects; a cell with records picks
// exactly that category and project.
class RadarHeatGridView : public QWidget {
    Q_OBJECT
public:
    explicit RadarHeatGridView(const qevkit::RadarChrome& chrome, QWidget* parent = nullptr);
    void setGrid(qevkit::RadarHeatGrid grid);
    const qevkit::RadarHeatGrid& grid() const { return grid_; }
    // The cell under a point, if any.
    std::optional<std::pair<std::size_t, std::size_t>> cellAt(const QPointF& point) const;
    QRectF cellRect(std::size_t row, std::size_t column) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {280, sizeHint().height()}; }

signals:
    void picked(const std::string& category, const std::string& project);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    qevkit::RadarChrome chrome_;
    qevkit::RadarHeatGrid grid_;
};

// Severity by category: one bar per category on one real scale; a row
// picks its category.
class RadarCategoryBarsView : public QWidget {
    Q_OBJECT
public:
    explicit RadarCategoryBarsView(const qevkit::RadarChrome& chrome, QWidget* parent = nullptr);
    void setBars(qevkit::RadarSeverityByCategory bars);
    const qevkit::RadarSeverityByCategory& bars() const { return bars_; }
    std::optional<std::size_t> rowAt(const QPointF& point) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {340, sizeHint().height()}; }

signals:
    void picked(const std::string& category);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    qevkit::RadarChrome chrome_;
    qevkit::RadarSeverityByCategory bars_;
};

}  // namespace vantorel
