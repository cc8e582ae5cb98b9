/*
 * Shows the day brief in a modal dialog whose stacked layout holds a busy spinner plate and, once
 * a read returns, the day view on top of it. Every showing discards the previous view, goes back
 * to the spinner and calls `load` again. A shared counter is bumped on both show and hide, so a
 * late delivery can tell that its showing has ended.
 */
#include "ivukit-ui/console/day/ivu_day_sheet.h"

#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "ivukit-ui/cast/picker/ivu_cast_plate.h"
#include "ivukit-ui/console/day/ivu_day_view.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukitui {

IvuDaySheet::IvuDaySheet(const ivukit::IvuFormPalette& palette, Load load, std::function<void()> done, QWidget* parent)
    : QDialog(parent), palette_(palette), load_(std::move(load)), done_(std::move(done)) {
    setObjectName("ivu-day-sheet");
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QString::fromStdString(qevkit::L10n::shared().t("qev.ivu.day.title")));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    spinner_ = new IvuCastPlate({palette_.panel, std::nullopt, 0, 0});
    spinner_->setObjectName("ivu-day-loading");
    spinner_->setFixedSize(IvuDayView::columnWidth, 200);
    auto* centre = new QVBoxLayout(spinner_);
    auto* busy = new QProgressBar;
    busy->setRange(0, 0);  // busy, no measure
    busy->setTextVisible(false);
    busy->setFixedWidth(120);
    centre->addWidget(busy, 0, Qt::AlignCenter);
    stack_->addWidget(spinner_);
}

void IvuDaySheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Bumping the counter here, together with the weak token below, makes any reply from an
    // earlier showing fail the equality check.
    ++*showing_;
    if (view_) {
        stack_->removeWidget(view_);
        view_->deleteLater();
        view_ = nullptr;
    }
    stack_->setCurrentWidget(spinner_);
    adjustSize();
    if (!load_) return;
    std::weak_ptr<int> token = showing_;
    const int mine = *showing_;
    // The weak pointer also covers the dialog being destroyed before delivery: once the counter is
    // gone, lock fails and the day is dropped.
    load_(this, [this, token, mine](ivukit::IvuDay day) {
        const auto live = token.lock();
        if (!live || *live != mine || !isVisible()) return;
        present(day);
    });
}

void IvuDaySheet::hideEvent(QHideEvent* event) {
    ++*showing_;  // a read still under way is for a showing that ended
    QDialog::hideEvent(event);
}

void IvuDaySheet::present(const ivukit::IvuDay& day) {
    view_ = new IvuDayView(day, palette_, [this] {
        accept();
        if (done_) done_();
    });
    stack_->addWidget(view_);
    stack_->setCurrentWidget(view_);
    adjustSize();
}

}  // namespace ivukitui
