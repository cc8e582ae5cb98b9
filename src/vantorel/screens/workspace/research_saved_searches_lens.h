#pragma once
#include <functional>
#include <optional>
#include <string>

#include "qevkit/workspace/lenses/research_saved_searches.h"
#include "vantorel/screens/workspace/research_lens_frame.h"

class QPushButton;

namespace vantorel {

// The saved-searches lens: keep the search field's question, run a kept one
// again, edit and delete; each with what it matched when last run.
class ResearchSavedSearchesLens : public ResearchLensFrame {
public:
    ResearchSavedSearchesLens(qevkit::ResearchSavedSearchesController& controller,
                              std::function<std::string()> currentQuery,
                              std::function<void(const qevkit::ResearchSavedSearch&)> onRun, QWidget* parent = nullptr);

protected:
    void fill(QVBoxLayout* column) override;

private:
    void keep();
    QWidget* card(const qevkit::ResearchSavedSearch& search);

    qevkit::ResearchSavedSearchesController& controller_;
    std::function<std::string()> currentQuery_;
    std::function<void(const qevkit::ResearchSavedSearch&)> onRun_;
    std::string newSearchName_;
    std::optional<std::string> editingID_;
    std::string nameDraft_;
    std::string queryDraft_;
    std::optional<std::string> deleteCandidateID_;
};

}  // namespace vantorel
