#pragma once
#include "qevkit/workspace/lenses/research_runs.h"
#include "vantorel/screens/workspace/research_lens_frame.h"

namespace vantorel {

// The research-runs lens: the recorded bounded runs, newest first, each
// with its headline and detail rows; the history cleared with two presses.
class ResearchRunsLens : public ResearchLensFrame {
public:
    explicit ResearchRunsLens(qevkit::ResearchRunsController& controller, QWidget* parent = nullptr);
    bool isClearArmed() const { return isClearArmed_; }

protected:
    void fill(QVBoxLayout* column) override;

private:
    QWidget* card(const qevkit::ResearchRunRecord& run);

    qevkit::ResearchRunsController& controller_;
    bool isClearArmed_ = false;
};

// The card's headline: the status sentence, or that no receipt came.
std::string researchRunHeadline(const qevkit::ResearchRunRecord& run);

}  // namespace vantorel
