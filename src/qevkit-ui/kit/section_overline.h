#pragma once
#include "qevkit-ui/kit/kit_text.h"

namespace qevkitui {

// The small upper-case muted heading above a section: one line, shrinking
// to 85% before it is cut, spanning the full width.
class SectionOverline : public KitText {
    Q_OBJECT
public:
    explicit SectionOverline(const QString& text, QWidget* parent = nullptr);
    // The text the caller gave, before upper-casing.
    const QString& sourceText() const { return source_; }

private:
    QString source_;
};

}  // namespace qevkitui
