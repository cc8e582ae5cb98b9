#pragma once
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace qevkitui {
class KitText;
class VantorButton;
}  // namespace qevkitui

namespace vantorel {

class AppState;

// The scratchpad's sheet: one short note kept encrypted on this computer.
// Everything it shows is the hub's scratchpad state, redrawn on each
// change; the editor writes the hub's text as typed and the buttons start
// the hub's save, copy and clear. It owns only the editor's focus.
class KestruneScratchpadSheet : public QDialog {
    Q_OBJECT
public:
    explicit KestruneScratchpadSheet(AppState& state, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppState& state_;
    QCheckBox* autoCopy_;
    QWidget* loading_;
    QVBoxLayout* statusSlot_;
    QWidget* empty_;
    QWidget* editorCard_;
    qevkitui::KitText* count_;
    QPlainTextEdit* editor_;
    QPushButton* clear_;
    QPushButton* copy_;
    qevkitui::VantorButton* save_;
};

}  // namespace vantorel
