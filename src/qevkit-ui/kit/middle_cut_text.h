#pragma once
#include <QLabel>

#include "qevkit/foundation/design/color_token.h"

namespace qevkitui {

// One line cut in the middle when it does not fit: folder paths keep both
// ends. The whole text stays in the tool tip.
class MiddleCutText : public QLabel {
public:
    MiddleCutText(QString full, QFont font, qevkit::ColorToken color, QWidget* parent = nullptr);
    QString fullText() const { return full_; }
    void setFullText(QString full);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString full_;
};

}  // namespace qevkitui
