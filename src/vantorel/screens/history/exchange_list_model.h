#pragma once
#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/history/records/kestrune_exchange.h"

namespace vantorel {

class SessionHistoryState;

// The exchanges that pass the role filter, as a list model, led by the
// listing's note when it has one (a row that cannot be selected). Rebuilt
// from the hub's state on each change of the listing.
class ExchangeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { idRole = Qt::UserRole + 1, noteRole, projectRole, branchRole, tsRole, roleLabelRole };

    explicit ExchangeListModel(SessionHistoryState& history, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row of the exchange with this id, -1 when not listed.
    int rowOf(const std::string& id) const;
    const qevkit::history::KestruneExchange* exchangeAt(int row) const;
    bool hasNote() const { return note_.has_value(); }

private:
    void reload();

    SessionHistoryState& history_;
    std::optional<std::string> note_;
    std::vector<qevkit::history::KestruneExchange> rows_;
};

// Paints one exchange row: the role badge, project, branch (wide rows
// only) and time over up to four lines of the body; or the note row.
class ExchangeRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Below this width the meta line drops the branch.
    static constexpr int kCompactWidth = 300;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The exchange list: uniform rows painted by the delegate, the selection
// kept on the hub's selected exchange both ways.
class ExchangeListView : public QListView {
    Q_OBJECT
public:
    explicit ExchangeListView(SessionHistoryState& history, QWidget* parent = nullptr);
    ExchangeListModel& listModel() { return *model_; }

private:
    void followSelection();

    SessionHistoryState& history_;
    ExchangeListModel* model_;
    bool syncing_ = false;
};

}  // namespace vantorel
