#pragma once
#include <QDialog>
#include <string>

#include "vantorel/screens/history/history_widgets.h"

namespace vantorel {

// The hand-off brief of one exchange, shown as it was made: copied whole,
// or saved to a file the user picks (written privately, replacing a file
// of that name whole). A save leaves a note under the text; a cancelled
// dialog leaves nothing.
class HandoffSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kProposedName = "vantorel-handoff.md";

    HandoffSheet(std::string text, HistoryPlatform platform, QWidget* parent = nullptr);

    void copyAll();
    void saveToFile();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showNote(const QString& text, bool success);

    std::string text_;
    HistoryPlatform platform_;
    qevkitui::KitText* note_;
};

}  // namespace vantorel
