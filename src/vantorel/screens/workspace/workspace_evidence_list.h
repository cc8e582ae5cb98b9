#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include "vantorel/screens/workspace/workspace_view_model.h"

namespace vantorel {

// The evidence groups and their rows as one list: a header per group (its
// press collapses or expands it) and the rows of the expanded groups.
class WorkspaceEvidenceModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { identifierRole = Qt::UserRole + 1, isHeaderRole, selectedRole, collapsedRole };
    using QAbstractListModel::QAbstractListModel;

    void reset(const qevkit::WorkspaceSnapshot& snapshot, const WorkspaceViewState& state);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const WorkspaceViewModel::EvidenceRow& row(int at) const { return rows_.at(static_cast<std::size_t>(at)); }
    const qevkit::WorkspaceSnapshot& snapshot() const { return snapshot_; }
    const WorkspaceViewState& state() const { return state_; }
    // The row that carries `identifier`, or -1.
    int rowOf(const QString& identifier) const;

private:
    qevkit::WorkspaceSnapshot snapshot_;
    WorkspaceViewState state_;
    std::vector<WorkspaceViewModel::EvidenceRow> rows_;
};

class WorkspaceEvidenceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// "workspace-evidence-list": presses on a header toggle its group, on a row
// select its item.
class WorkspaceEvidenceList : public QListView {
    Q_OBJECT
public:
    explicit WorkspaceEvidenceList(QWidget* parent = nullptr);
    WorkspaceEvidenceModel& evidenceModel() { return model_; }
    // Presses the row carrying `identifier` ("workspace-group-…" or
    // "workspace-evidence-…"); false when none does.
    bool press(const QString& identifier);

signals:
    void groupToggled(const QString& groupID);
    void evidenceSelected(const QString& itemID);

private:
    void pressed(const QModelIndex& index);
    WorkspaceEvidenceModel model_;
};

}  // namespace vantorel
