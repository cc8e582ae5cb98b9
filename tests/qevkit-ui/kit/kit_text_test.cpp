#include <functional>
#include <vector>

#include "kit_fixture.h"
#include "qevkit-ui/kit/kit_text.h"

using namespace qevkitui;

// A kit text keeps the fits it made; every change to what a fit depends on
// (the text, the font, the line limit, the smallest scale, the width) must
// give what a text made afresh with the same settings gives.
TEST_F(KitTest, AKeptFitAnswersAsAFreshTextWouldAfterEveryChange) {
    const QString longText = "A sentence long enough to wrap over several lines at the narrower widths asked for";
    KitText kept(longText);
    kept.setMaxLines(2);
    kept.setMinimumScale(0.8);
    const auto fresh = [&kept] {
        auto made = std::make_unique<KitText>(kept.text());
        made->setFont(kept.font());
        made->setMaxLines(kept.maxLines());
        return made;
    };
    double minimumScale = 0.8;
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"as made", [] {}},
        {"another text", [&] { kept.setText("Short"); }},
        {"a larger font",
         [&] {
             QFont f = kept.font();
             f.setPointSizeF(f.pointSizeF() * 1.5);
             kept.setFont(f);
         }},
        {"letter spacing", [&] { kept.setTracking(2); }},
        {"no line limit", [&] { kept.setMaxLines(0); }},
        {"the long text again", [&] { kept.setText(longText); }},
        {"one line", [&] { kept.setMaxLines(1); }},
        {"a smaller smallest scale",
         [&] {
             kept.setMaxLines(2);
             minimumScale = 0.5;
             kept.setMinimumScale(minimumScale);
         }},
    };
    for (const Step& step : steps) {
        step.change();
        auto reference = fresh();
        reference->setMinimumScale(minimumScale);
        // Widths asked in turn, as a layout pass and a paint ask them.
        for (int width : {120, 260, 120, 600, 260, 90, 600, 340, 120})
            EXPECT_EQ(kept.heightForWidth(width), reference->heightForWidth(width)) << step.name << " at " << width;
        kept.resize(180, kept.heightForWidth(180));
        reference->resize(180, reference->heightForWidth(180));
        EXPECT_EQ(kept.shownLines(), reference->shownLines()) << step.name;
        EXPECT_EQ(kept.shownScale(), reference->shownScale()) << step.name;
        EXPECT_EQ(kept.sizeHint(), reference->sizeHint()) << step.name;
    }
}
