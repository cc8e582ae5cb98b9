/*
 * Builds the frame every research lens sits in: a borderless scroll area whose single content
 * widget holds one vertical column, plus two helpers lenses use inside their fill. Every change
 * goes through render, which empties the column, lets the subclass's fill rebuild it from scratch
 * and then adds a trailing stretch. Because widgets never outlive a render, any state that must
 * persist, such as an armed delete, lives in the lens's own fields.
 */
#include "vantorel/screens/workspace/research_lens_frame.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/workspace/workspace_parts.h"

namespace vantorel {

ResearchLensFrame::ResearchLensFrame(const char* identifier, QWidget* parent) : QScrollArea(parent) {
    setObjectName(identifier);
    setFrameShape(QFrame::NoFrame);
    // A resizable widget with the horizontal bar always off makes the content follow the
    // viewport's width, so only vertical scrolling happens.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget(this);
    content_->setAutoFillBackground(true);
    QPalette palette = content_->palette();
    palette.setColor(QPalette::Window, workspaceColor(qevkit::Theme::workspaceCanvas));
    content_->setPalette(palette);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(16);
    column_->setAlignment(Qt::AlignTop);
    setWidget(content_);
}

void ResearchLensFrame::render() {
    clearWorkspaceLayout(column_);
    fill(column_);
    // The stretch after fill keeps the cards packed at the top when they are shorter than the
    // viewport.
    column_->addStretch(1);
}

bool ResearchLensFrame::addEmptyPlate(QVBoxLayout* column, const std::optional<qevkit::ResearchEmptyState>& empty,
                                      const char* reloadIdentifier, const std::function<void()>& reload) {
    if (!empty) return false;
    column->addWidget(researchEmptyPlate(*empty, widget()));
    if (empty->isUnknown) {
        auto* retry =
            workspaceButton(qevkit::L10n::shared().t("vl.research.tryReadingItAgain"), reloadIdentifier, widget());
        // Retry re-reads through the caller's reload and then renders, because the plate on screen
        // was built from the state before the reload.
        connect(retry, &QPushButton::clicked, this, [this, reload] {
            reload();
            render();
        });
        column->addWidget(retry, 0, Qt::AlignHCenter);
    }
    return true;
}

QWidget* ResearchLensFrame::armedDelete(const std::string& identifier, const std::string& id,
                                        std::optional<std::string>& armed, bool enabled, std::function<void()> remove,
                                        QWidget* parent) {
    const auto& l10n = qevkit::L10n::shared();
    return new ResearchDestructiveButton(
        {l10n.t("vl.research.delete"), l10n.t("vl.evidence.research.deleteForGood"), identifier + id, armed == id,
         enabled},
        [this, &armed, id] {
            armed = id;
            render();
        },
        [this, &armed, remove = std::move(remove)] {
            remove();
            // The armed id is reset after removal so no later item can reuse a stale armed state.
            armed.reset();
            render();
        },
        parent);
}

}  // namespace vantorel
