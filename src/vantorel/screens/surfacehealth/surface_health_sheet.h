#pragma once
#include <QDialog>

#include "vantorel/screens/surfacehealth/surface_health_model.h"

class QVBoxLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel {

// One row of the sheet: glyph, label and badge, the refusal reason, and up
// to three of the surface's folders. Read out as one element.
class SurfaceHealthRowView : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceHealthRowView(const SurfaceHealthRow& row, QWidget* parent = nullptr);
    const SurfaceHealthRow& row() const { return row_; }

private:
    SurfaceHealthRow row_;
};

// Which agent surfaces exist on this computer and which refused to be read:
// a window-modal sheet that draws its model ("surface-health-sheet").
class SurfaceHealthSheet : public QDialog {
    Q_OBJECT
public:
    explicit SurfaceHealthSheet(QWidget* parent = nullptr);
    void setModel(const SurfaceHealthModel& model);
    const SurfaceHealthModel& model() const { return model_; }
    // Ideally 480 by 420; it may be sized between 360 by 320 and 560 by 560.
    QSize sizeHint() const override;

private:
    SurfaceHealthModel model_;
    qevkitui::KitText* note_ = nullptr;
    QVBoxLayout* list_ = nullptr;
};

}  // namespace vantorel
