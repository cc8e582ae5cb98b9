#pragma once
#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include "qevkit/radar/views/radar_chrome.h"
#include "qevkit/radar/views/radar_panels.h"

namespace vantorel {

// The matches as a list model: one row per shown match.
class RadarMatchesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { idRole = Qt::UserRole + 1, selectedRole };
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<qevkit::RadarMatchRow> rows);
    const std::vector<qevkit::RadarMatchRow>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<qevkit::RadarMatchRow> rows_;
};

// Draws one match: the severity pill and heading, the meta line and the
// pointer; a selected match is tinted with the accent.
class RadarMatchDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    RadarMatchDelegate(const RadarMatchesModel& model, const qevkit::RadarChrome& chrome, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const RadarMatchesModel& model_;
    qevkit::RadarChrome chrome_;
};

// The list inside the matches card; a click toggles the store's selection.
class RadarMatchesList : public QListView {
    Q_OBJECT
public:
    RadarMatchesList(const qevkit::RadarChrome& chrome, QWidget* parent = nullptr);
    RadarMatchesModel& matches() { return model_; }
    QSize sizeHint() const override;

signals:
    void rowClicked(const std::string& id, bool wasSelected);

private:
    RadarMatchesModel model_;
};

}  // namespace vantorel
