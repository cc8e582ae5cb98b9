#pragma once
#include <functional>

#include "ivukit-ui/cast/picker/ivu_cast_plate.h"
#include "ivukit/cast/palette/ivu_form_palette.h"
#include "ivukit/daybrief/brief/ivu_day.h"

class QPushButton;

namespace ivukitui {

// The day brief on screen ("ivu-day"): a 480-point column with the heading,
// a card per section, the closing box (the one ask when there is one) and
// Done, which Return presses too. Unmeasured lines are drawn in the
// warning colour, dot and text.
class IvuDayView final : public IvuCastPlate {
    Q_OBJECT
public:
    static constexpr int columnWidth = 480;

    IvuDayView(const ivukit::IvuDay& day, const ivukit::IvuFormPalette& palette, std::function<void()> done,
               QWidget* parent = nullptr);

    // The column's height follows its wrapped lines at its fixed width.
    QSize sizeHint() const override;

private:
    QWidget* sectionBlock(const ivukit::IvuDay::Section& section);
    QWidget* lineRow(const ivukit::IvuDay::Line& line, const char* name);
    QWidget* closingBox(const ivukit::IvuDay& day);

    ivukit::IvuFormPalette palette_;
    std::function<void()> done_;
};

}  // namespace ivukitui
