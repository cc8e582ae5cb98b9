#pragma once
#include <functional>

#include <QWidget>

class QButtonGroup;
class QComboBox;

namespace vantorel {

// A one-of-many choice: a row of segments when all of them fit the width,
// else a pop-up menu, always at the left of the row. The title is its name
// for assistive tools; the selection lives with the caller. Object names:
// "choice-segments" (one "choice-<id>" per value) and "choice-menu".
class VantorChoicePicker : public QWidget {
    Q_OBJECT
public:
    struct Value {
        QString id;
        QString label;
    };
    struct Binding {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };

    VantorChoicePicker(const QString& title, QList<Value> values, Binding selection, QWidget* parent = nullptr);

    bool showsSegments() const;
    // Reads the selection again (after the caller changed it).
    void sync();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(int width);

    QList<Value> values_;
    Binding selection_;
    QWidget* segments_;
    QButtonGroup* group_;
    QComboBox* menu_;
};

}  // namespace vantorel
