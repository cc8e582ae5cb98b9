#pragma once
#include <QScrollArea>

class QVBoxLayout;

namespace vantorel {

// A research lens: a vertical scroll area over one column that the lens
// builds afresh from its controller on every change.
class ResearchLensFrame : public QScrollArea {
public:
    explicit ResearchLensFrame(const char* identifier, QWidget* parent = nullptr);
    // Clears the column and asks the lens to fill it again.
    void render();

protected:
    virtual void fill(QVBoxLayout* column) = 0;
    // Rebuilding deletes the button being pressed: later, from the event loop.
    void renderSoon();

private:
    QWidget* content_;
    QVBoxLayout* column_;
    bool renderQueued_ = false;
};

}  // namespace vantorel
