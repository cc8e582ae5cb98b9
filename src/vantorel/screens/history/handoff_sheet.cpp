/*
 * Shows a hand-off text in a dialog with copy, save and done actions. It reaches the clipboard and
 * the save-path picker only through the HistoryPlatform callbacks passed in. Both forms of the
 * adaptive action bar wire the same handlers. copyAll hands text_ to platform_.copy; saveToFile
 * asks for a path, writes text_ there through ExportFile and reports the result in the note label;
 * done accepts the dialog. The text is not changed after construction.
 */
#include "vantorel/screens/history/handoff_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <cstring>

#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/export/payload/export_file.h"
#include "qevkit/foundation/design/theme.h"

namespace vantorel {

using qevkit::Theme;
using qevkitui::localized;
using qevkitui::qtext;

namespace {

QPushButton* handoffButton(const QString& title, const char* name) {
    auto* button = new QPushButton(title);
    button->setObjectName(name);
    return button;
}

}  // namespace

HandoffSheet::HandoffSheet(std::string text, HistoryPlatform platform, QWidget* parent)
    : QDialog(parent), text_(std::move(text)), platform_(std::move(platform)) {
    setObjectName("handoff-sheet");
    setWindowTitle(localized("vl.kestrune.handOffPack"));
    setMinimumSize(360, 360);
    // Size is held between 360 and 640 on each side, opening at 520×440.
    setMaximumSize(640, 640);
    resize(520, 440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(new qevkitui::SectionOverline(localized("vl.kestrune.continuity")));
    heading->addWidget(historyText(localized("vl.kestrune.handOffPack"), Theme::display, Theme::vantorInk));
    column->addLayout(heading);
    column->addWidget(
        historyText(localized("vl.kestrune.batonForTheNextModel"), {11.5}, Theme::vantorMuted, "handoff-caption", 0));
    auto* pane = new HistorySurface({Theme::vantorPanelElevated, 1, 14, Theme::vantorBorder});
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(12, 12, 12, 12);
    auto* textView = new QPlainTextEdit(qtext(text_));
    textView->setObjectName("handoff-text");
    textView->setReadOnly(true);
    textView->setFont(qevkitui::kitFont(Theme::mono));
    textView->setFrameShape(QFrame::NoFrame);
    followHistoryInk(textView);
    paneLayout->addWidget(textView);
    pane->setMinimumHeight(220);
    column->addWidget(pane, 1);
    // The note label is created hidden and appears only after a save attempt.
    note_ = historyText({}, Theme::monoSmall, Theme::signal, "handoff-save-note", 0);
    note_->hide();
    column->addWidget(note_);

    auto wide = [this] {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* save = handoffButton(localized("vl.kestrune.saveAs"), "handoff-save");
        save->setAccessibleName(localized("vl.kestrune.saveHandOffPack"));
        // Only Done is the default button. autoDefault is off on the others, so a focused Save or
        // Copy doesn't take over the default role and Enter still means Done.
        save->setAutoDefault(false);
        connect(save, &QPushButton::clicked, this, &HandoffSheet::saveToFile);
        row->addWidget(save);
        row->addSpacing(8);
        row->addStretch(1);
        auto* copy = handoffButton(localized("vl.kestrune.copyAll"), "handoff-copy-all");
        copy->setAutoDefault(false);
        connect(copy, &QPushButton::clicked, this, &HandoffSheet::copyAll);
        row->addWidget(copy);
        auto* done = handoffButton(localized("vl.kestrune.done"), "handoff-done");
        done->setDefault(true);
        connect(done, &QPushButton::clicked, this, &QDialog::accept);
        row->addWidget(done);
        return box;
    };
    // The compact form promotes Copy all to a full-width primary button on top, with Save and Done
    // on a row beneath.
    auto compact = [this] {
        auto* box = new QWidget;
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        auto* copy = new qevkitui::VantorButton(qevkitui::vantorPrimary(), localized("vl.kestrune.copyAll"));
        copy->setObjectName("handoff-copy-all");
        connect(copy, &QAbstractButton::clicked, this, &HandoffSheet::copyAll);
        stack->addWidget(copy);
        auto* row = new QHBoxLayout;
        auto* save = handoffButton(localized("vl.kestrune.saveAs"), "handoff-save");
        save->setAutoDefault(false);
        connect(save, &QPushButton::clicked, this, &HandoffSheet::saveToFile);
        row->addWidget(save);
        row->addStretch(1);
        auto* done = handoffButton(localized("vl.kestrune.done"), "handoff-done");
        done->setDefault(true);
        connect(done, &QPushButton::clicked, this, &QDialog::accept);
        row->addWidget(done);
        stack->addLayout(row);
        return box;
    };
    auto* bar = new qevkitui::VantorAdaptiveActionBar(wide, compact);
    bar->setObjectName("handoff-actions");
    column->addWidget(bar);
    // Command-Shift-C copies the brief while the wide bar shows.
    auto* copyShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    // The bar is built once and never replaced here, so it is captured directly instead of being
    // looked up by name.
    connect(copyShortcut, &QShortcut::activated, this, [this, bar] {
        if (bar->showsWide()) copyAll();
    });
}

void HandoffSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanel));
}

void HandoffSheet::copyAll() {
    // Without a copy callback this does nothing.
    if (platform_.copy) platform_.copy(text_);
}

void HandoffSheet::saveToFile() {
    // A missing picker callback, a cancelled picker (no value) or an empty path all return before
    // the note is touched, so the previous note stays as it was.
    if (!platform_.chooseSavePath) return;
    const auto path = platform_.chooseSavePath(kProposedName);
    if (!path || path->empty()) return;
    // Into the folder the user chose as it stands: a folder that is gone
    // fails rather than being made again.
    const auto written = qevkit::ExportFile::write(text_, *path);
    if (written) {
        // The note names only the last path component: "/home/u/docs/brief.md" shows "brief.md",
        // and a path with no slash is shown whole.
        const auto slash = path->find_last_of('/');
        showNote(localized("vl.kestrune.saved",
                           {{"lastPathComponent", slash == std::string::npos ? *path : path->substr(slash + 1)}}),
                 true);
    } else {
        // The failure's error code is turned into readable text with std::strerror.
        showNote(localized("vl.kestrune.saveFailed", {{"localizedDescription", std::strerror(written.error().error)}}),
                 false);
    }
}

void HandoffSheet::showNote(const QString& text, bool success) {
    note_->setText(text);
    // Success shows in the signal colour and failure in the beacon colour; the label stays visible
    // until the dialog closes.
    note_->setColor(success ? Theme::signal : Theme::beacon);
    note_->show();
}

}  // namespace vantorel
