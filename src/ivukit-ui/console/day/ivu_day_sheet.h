#pragma once
#include <QDialog>
#include <functional>
#include <memory>

#include "ivukit/cast/palette/ivu_form_palette.h"
#include "ivukit/daybrief/brief/ivu_day.h"

class QStackedLayout;

namespace ivukitui {

class IvuDayView;

// The day brief as a window-modal sheet ("ivu-day-sheet"): a spinner until
// the day is read, then the brief. The host reads the day off the GUI
// thread: `load` starts the read and hands the day to the callback on the
// GUI thread. Each showing reads afresh; Done closes the sheet and runs
// `done`.
class IvuDaySheet final : public QDialog {
    Q_OBJECT
public:
    using Deliver = std::function<void(ivukit::IvuDay)>;
    using Load = std::function<void(QObject* receiver, Deliver deliver)>;

    IvuDaySheet(const ivukit::IvuFormPalette& palette, Load load, std::function<void()> done,
                QWidget* parent = nullptr);

    IvuDayView* dayView() const { return view_; }
    bool loading() const { return view_ == nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void present(const ivukit::IvuDay& day);

    ivukit::IvuFormPalette palette_;
    Load load_;
    std::function<void()> done_;
    QStackedLayout* stack_;
    QWidget* spinner_;
    IvuDayView* view_ = nullptr;
    // Bumped on each showing so a read from an earlier showing is dropped.
    std::shared_ptr<int> showing_ = std::make_shared<int>(0);
};

}  // namespace ivukitui
