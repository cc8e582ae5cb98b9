/*
 * Checks that SystemPasteboard replaces the whole clipboard with a single plain-text item, both
 * through FindingCopy::copy and through a direct write.
 */
#include "vantorel/services/pasteboard/system_pasteboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "qevkit/findings/copy/finding_copy.h"

TEST(SystemPasteboard, ReplacesTheClipboardWithOnePlainText) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* rich = new QMimeData;
    rich->setHtml("<b>old</b>");
    rich->setText("old");
    clipboard->setMimeData(rich);

    vantorel::SystemPasteboard pasteboard;
    qevkit::FindingCopy::copy("src/a.c:12", pasteboard);
    EXPECT_EQ(clipboard->text(), "src/a.c:12");
    // The old HTML format is gone, so the write replaced every format rather than adding text.
    EXPECT_FALSE(clipboard->mimeData()->hasHtml());

    // Non-ASCII and line breaks arrive unchanged.
    pasteboard.write("caf\xC3\xA9 \xE2\x80\x94\nline two");
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("caf\xC3\xA9 \xE2\x80\x94\nline two"));
}
