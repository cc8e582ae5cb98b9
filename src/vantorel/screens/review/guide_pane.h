#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;

#include "qevkit/review/console/console_pane.h"

namespace vantorel {

// The guide: what independent review is, how it is set up, where its files
// live and what it is not, with ways into the other panes and a copy of the
// whole guide. Constant apart from the language of its labels. Object
// names: "qev-guide-entry-<id>" per entry, "qev-guide-open-pipeline",
// "qev-guide-open-queue", "qev-guide-open-llm", "qev-copy-guide".
class GuidePane : public QWidget {
    Q_OBJECT
public:
    explicit GuidePane(std::function<void(qevkit::ConsolePane)> openPane, QWidget* parent = nullptr);

    // Every entry as "title\nbody", separated by one empty line.
    static std::string guideText();
    // Replaces whatever the clipboard held with the guide's text.
    static void copyGuide();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::vector<QLabel*> bodies_;
};

}  // namespace vantorel
