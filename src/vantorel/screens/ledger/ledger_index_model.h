#pragma once
#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "qevkit/review/ledger/findings_ledger.h"
#include "qevkit/review/ledger/ledger_view_model.h"

namespace vantorel {

// The shown lines of the ledger as a list model: a long record is drawn
// line by line as it scrolls into view, never as one widget per line. Lines
// are worded when first drawn and kept.
class LedgerIndexModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ObjectNameRole, OpenRole, HasReviewRole };

    LedgerIndexModel(qevkit::LedgerLines entries, std::string timeZone, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const qevkit::LedgerEntry& entry(int row) const { return (*entries_)[static_cast<std::size_t>(row)]; }
    const qevkit::LedgerViewModel::Line& line(int row) const;
    std::size_t entryCount() const { return entries_->size(); }
    void setShown(std::size_t shown);
    std::size_t shown() const { return shown_; }
    bool isOpen(const std::string& id) const { return open_.contains(id); }
    void setOpen(const std::string& id, bool open);
    int rowOf(const std::string& id) const;

private:
    qevkit::LedgerLines entries_;  // shared with the record; never null
    std::string timeZone_;
    std::size_t shown_ = 0;
    std::set<std::string> open_;
    // Worded when first drawn: a long record words only what scrolls into view.
    mutable std::unordered_map<int, qevkit::LedgerViewModel::Line> lines_;
};

// Draws one closed line: the state bar, the overline, the sentence (two
// lines at most; the whole of it in the tooltip and once opened), where and
// when, and the open button.
class LedgerLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kLineHeight = 84;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The same drawing for the head of an opened line.
    static void paintLine(QPainter& painter, const QRect& rect, const qevkit::LedgerViewModel::Line& line, bool open,
                          bool withButton);
};

}  // namespace vantorel
