#pragma once
#include <QWidget>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace qevkitui {
class VantorIconButton;
}

namespace vantorel {

class AppState;

// The tray popover's history list: a project picker, a search field and
// the exchanges the hub lists for the project or the last search, or the
// one note that says why there are none. It keeps no state of its own.
class HistoryListView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryListView(AppState& state, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshControls();
    void refreshContent();

    AppState& state_;
    QComboBox* picker_;
    QLineEdit* search_;
    qevkitui::VantorIconButton* clear_;
    QVBoxLayout* content_;
};

}  // namespace vantorel
