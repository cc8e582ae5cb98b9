#pragma once
#include <QWidget>
#include <functional>

#include "qevkit/history/records/journey_records.h"

class QVBoxLayout;

namespace qevkitui {
class KitText;
}

namespace vantorel {

// One distilled day: its header with the provenance chip, a warning for a
// day not written by a model, the narrative (six lines until expanded)
// and, expanded, its decisions, open threads and facts. The expansion is
// the card's own.
class JourneyDayCard : public QWidget {
    Q_OBJECT
public:
    explicit JourneyDayCard(qevkit::history::KestruneJourneyEntry entry, QWidget* parent = nullptr);
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);

private:
    void rebuildBody();

    qevkit::history::KestruneJourneyEntry entry_;
    bool expanded_ = false;
    QVBoxLayout* body_;
};

// One operator input: when and where from, the body and its project.
QWidget* memoryInputRow(const qevkit::history::KestruneInputRecord& input);

// The actions of the resume and brief cards, given by the journey view.
struct JourneyCardActions {
    std::function<void()> copyBrief;
    std::function<void(const std::string& path)> revealNextPrompt;
    bool canCopy = false;
    bool copied = false;
    QString copyTitle;
};

// The resume brief of the selected project, ending in the brief action row.
QWidget* journeyResumeCard(const qevkit::history::KestruneResume& resume, const JourneyCardActions& actions);
// The cross-project brief, offered when there is no resume brief.
QWidget* journeyBriefCard(const JourneyCardActions& actions);

}  // namespace vantorel
