// The render helper every screen test uses: a render that was not written,
// or came out empty, fails the test that asked for it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>

#include "kit_fixture.h"
#include "support/widget_render.h"

TEST_F(KitTest, RenderHelperWritesAPngAndFailsWhenItCannot) {
    QLabel label("Rendered");
    const std::string path = testsupport::renderToPng(label, "render_helper_label");
    EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 0);

    // A widget that draws nothing.
    QWidget nothing;
    nothing.setFixedSize(0, 0);
    EXPECT_NONFATAL_FAILURE(testsupport::renderToPng(nothing, "render_helper_nothing"), "drew nothing");
    // A file that cannot be written.
    EXPECT_NONFATAL_FAILURE(testsupport::renderToPng(label, "no-such-folder/render_helper_label"), "was not written");
}
