#pragma once
#include <QWidget>

namespace qevkitui {

// Lets a detail pane take all the space its container offers, keeping its
// content at `alignment` (top-leading for the findings panes).
class VantorDetailFill : public QWidget {
    Q_OBJECT
public:
    VantorDetailFill(QWidget* content, Qt::Alignment alignment, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

// The same as a call: wraps `content` and returns the wrapper.
VantorDetailFill* vantorDetailFill(QWidget* content, Qt::Alignment alignment);

}  // namespace qevkitui
