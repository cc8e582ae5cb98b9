/*
 * Wraps a content widget in an expanding single-cell grid that places it with the given alignment,
 * so the wrapper takes the space it is offered while the content is placed within it.
 */
#include "qevkit-ui/kit/detail_fill.h"

#include <QGridLayout>

namespace qevkitui {

VantorDetailFill::VantorDetailFill(QWidget* content, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), content_(content) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(content_, 0, 0, alignment);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(0, 0);
}

// Returns a wrapper with no parent; the caller must put it in a layout or give it a parent.
VantorDetailFill* vantorDetailFill(QWidget* content, Qt::Alignment alignment) {
    return new VantorDetailFill(content, alignment);
}

}  // namespace qevkitui
