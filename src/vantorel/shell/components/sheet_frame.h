#pragma once
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

namespace vantorel {

// A sheet's frame: its one content is offered a width between a minimum and
// a maximum (the ideal width when the window proposes none) and fills the
// frame from the top-leading corner; the height follows the content.
class VantorSheetFrame : public QWidget {
    Q_OBJECT
public:
    VantorSheetFrame(double minWidth, double idealWidth, double maxWidth, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF fitting(std::optional<double> proposal) const;

    double minWidth_, idealWidth_, maxWidth_;
    QWidget* content_;
};

// The width a sheet's content is offered: the proposal, or the ideal width
// without one, raised to the minimum and then lowered to the maximum (the
// maximum wins when the two cross).
double sheetOfferedWidth(std::optional<double> proposal, double minWidth, double idealWidth, double maxWidth);
// The sheet's size: at least the offered width, wider when the content
// insists; as high as the content. Zero without content.
QSizeF sheetSize(std::optional<double> proposal, double minWidth, double idealWidth, double maxWidth,
                 const std::function<QSizeF(double width)>& content);

}  // namespace vantorel
