/*
 * Shows the guide's entries from QevGuideCopy::panes as cards, then a card of quick actions that
 * ask the caller to open another console pane, and a button that copies the whole guide as text.
 * guideText builds that text from the same entries, so the copy matches the cards. The body labels
 * are kept in bodies_ so their colour can be set again when the palette changes.
 */
#include "vantorel/screens/review/guide_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/section_overline.h"
#include "qevkit-ui/kit/vantor_card.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/records/qev_guide_copy.h"
#include "vantorel/screens/review/console_widgets.h"

namespace vantorel {

using qevkit::L10n;
using qevkit::Theme;

namespace {

// A widget with a margin-free vertical layout, which callers reach again through layout() to fill
// it.
QWidget* column(int spacing) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

}  // namespace

std::string GuidePane::guideText() {
    std::string out;
    for (const auto& entry : qevkit::QevGuideCopy::panes()) {
        // A separator goes only between entries: two entries A/a and B/b give "A\na\n\nB\nb", and
        // no entries give an empty string.
        if (!out.empty()) out += "\n\n";
        out += std::string(entry.title) + "\n" + std::string(entry.body);
    }
    return out;
}

void GuidePane::copyGuide() {
    // A fresh MIME object: every other type the clipboard held goes too.
    auto* data = new QMimeData;
    data->setText(console::qtext(guideText()));
    // The clipboard takes ownership of the MIME data.
    QApplication::clipboard()->setMimeData(data);
}

GuidePane::GuidePane(std::function<void(qevkit::ConsolePane)> openPane, QWidget* parent) : QWidget(parent) {
    setObjectName("qev-guide");
    const L10n& l10n = L10n::shared();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(20, 0, 20, 20);
    page->setSpacing(12);

    for (const auto& entry : qevkit::QevGuideCopy::panes()) {
        QWidget* inside = column(8);
        auto* layout = static_cast<QVBoxLayout*>(inside->layout());
        auto* overline = new qevkitui::SectionOverline(
            console::qtext(l10n.t(entry.id == "independent" ? "vl.qev.independence" : "vl.qev.review")));
        overline->setObjectName("overline");
        layout->addWidget(overline);
        layout->addWidget(
            console::kitText(std::string(entry.title), qevkitui::kitFont(Theme::title), Theme::vantorInk, "title"));
        // A plain label: the scopes entry breaks its own lines, and every one must show.
        auto* body = new QLabel(console::qtext(std::string(entry.body)));
        body->setObjectName("body");
        body->setWordWrap(true);
        // Plain text, so the body is shown as written and never read as rich text.
        body->setTextFormat(Qt::PlainText);
        body->setFont(qevkitui::kitFont(12.5));
        QPalette palette = body->palette();
        palette.setColor(QPalette::WindowText, qevkitui::tokenColor(Theme::vantorMuted));
        body->setPalette(palette);
        // Kept so changeEvent can set the colour again.
        bodies_.push_back(body);
        layout->addWidget(body);
        auto* card = new qevkitui::VantorCard(12, inside);
        card->setObjectName(console::qtext("qev-guide-entry-" + std::string(entry.id)));
        page->addWidget(card);
    }

    QWidget* quick = column(10);
    auto* quickLayout = static_cast<QVBoxLayout*>(quick->layout());
    quickLayout->addWidget(new qevkitui::SectionOverline(console::qtext(l10n.t("vl.qev.quickActions"))));
    quickLayout->addWidget(
        console::kitText(l10n.t("vl.qev.configureBehaviour"), qevkitui::kitFont(Theme::label), Theme::vantorInk));
    quickLayout->addWidget(console::kitText(l10n.t("vl.qev.pipelineKillSwitchScopesHeartbeat"), qevkitui::kitFont(12),
                                            Theme::vantorMuted, "", 0));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Builds one click action per pane, each holding a copy of openPane; an empty openPane makes
    // the buttons do nothing.
    auto open = [openPane](qevkit::ConsolePane pane) {
        return [openPane, pane] {
            if (openPane) openPane(pane);
        };
    };
    // The pipeline button is the primary one; the queue and LLM buttons are quiet.
    buttons->addWidget(console::labelButton(l10n.t("vl.qev.openPipeline"), qevkit::VantorIcon::continue_,
                                            qevkit::IconHue::violet, qevkitui::VantorPrimaryButtonStyle{},
                                            "qev-guide-open-pipeline", open(qevkit::ConsolePane::pipeline)));
    buttons->addWidget(console::labelButton(l10n.t("vl.qev.openQueue"), qevkit::VantorIcon::continue_,
                                            qevkit::IconHue::indigo, qevkitui::VantorQuietButtonStyle{},
                                            "qev-guide-open-queue", open(qevkit::ConsolePane::queue)));
    buttons->addWidget(console::labelButton(l10n.t("vl.qev.openLlm"), qevkit::VantorIcon::continue_,
                                            qevkit::IconHue::indigo, qevkitui::VantorQuietButtonStyle{},
                                            "qev-guide-open-llm", open(qevkit::ConsolePane::llm)));
    buttons->addStretch(1);
    quickLayout->addLayout(buttons);
    page->addWidget(new qevkitui::VantorCard(12, quick));

    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(console::labelButton(l10n.t("vl.qev.copyGuideTextToClipboard"), qevkit::VantorIcon::copy,
                                            qevkit::IconHue::indigo, qevkitui::VantorQuietButtonStyle{},
                                            "qev-copy-guide", [] { copyGuide(); }));
    copyRow->addStretch(1);
    page->addLayout(copyRow);
    page->addWidget(console::kitText(l10n.t("vl.findingsReview.guideDocs"), qevkitui::kitFont(Theme::monoSmall),
                                     Theme::vantorMuted, "", 0));
    // The stretch keeps the cards at the top when the pane is taller than its content.
    page->addStretch(1);
}

void GuidePane::changeEvent(QEvent* event) {
    // The bodies' colour follows the appearance.
    if (event->type() == QEvent::PaletteChange)
        for (QLabel* body : bodies_) {
            // A palette role set explicitly on a widget is not replaced by its parent's palette,
            // so the muted colour has to be resolved afresh here.
            QPalette palette = body->palette();
            palette.setColor(QPalette::WindowText, qevkitui::tokenColor(Theme::vantorMuted));
            body->setPalette(palette);
        }
    // The base class still handles every event, this one included.
    QWidget::changeEvent(event);
}

}  // namespace vantorel
