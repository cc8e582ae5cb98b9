#include "vantorel/screens/workspace/research_lens_frame.h"

#include <QTimer>
#include <QVBoxLayout>

#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/workspace/workspace_parts.h"

namespace vantorel {

ResearchLensFrame::ResearchLensFrame(const char* identifier, QWidget* parent) : QScrollArea(parent) {
    setObjectName(identifier);
    setFrameShape(QFrame::NoFrame);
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
    renderQueued_ = false;
    clearWorkspaceLayout(column_);
    fill(column_);
    column_->addStretch(1);
}

void ResearchLensFrame::renderSoon() {
    if (renderQueued_) return;
    renderQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        if (renderQueued_) render();
    });
}

}  // namespace vantorel
