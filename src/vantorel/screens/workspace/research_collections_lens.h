#pragma once
#include <functional>
#include <optional>
#include <string>

#include "qevkit/workspace/lenses/research_collections.h"
#include "vantorel/screens/workspace/research_lens_frame.h"

class QPushButton;

namespace vantorel {

class ResearchLensRouter;

// What the evidence page says for comparing filed sources, read afresh on
// every render.
struct CollectionsLensInputs {
    std::optional<qevkit::ResearchIndexReading> reading;
    std::optional<std::string> readingExplanation;
    std::optional<std::string> boundedPageNotice;
};

// The collections lens: create, rename and delete collections, each filed
// source with its standing, and the pending filing from the evidence lens.
class ResearchCollectionsLens : public ResearchLensFrame {
public:
    ResearchCollectionsLens(qevkit::ResearchCollectionsController& controller, ResearchLensRouter& router,
                            std::function<CollectionsLensInputs()> inputs,
                            std::function<void(const std::string&)> onSelectSource, QWidget* parent = nullptr);

    const std::optional<std::string>& deleteCandidateID() const { return deleteCandidateID_; }

protected:
    void fill(QVBoxLayout* column) override;

private:
    void create();
    QWidget* card(const qevkit::ResearchCollection& collection, const CollectionsLensInputs& inputs);
    QWidget* memberRow(const qevkit::ResearchCollection& collection, const qevkit::ResearchCollectionMember& member,
                       const CollectionsLensInputs& inputs, QWidget* parent);

    qevkit::ResearchCollectionsController& controller_;
    ResearchLensRouter& router_;
    std::function<CollectionsLensInputs()> inputs_;
    std::function<void(const std::string&)> onSelectSource_;
    std::string newCollectionName_;
    std::optional<std::string> renamingID_;
    std::string renameDraft_;
    std::optional<std::string> deleteCandidateID_;
    QPushButton* createButton_ = nullptr;
};

// The create button's rule, the controller's own name rule.
bool collectionNameAccepted(const std::string& typed, bool unreadable);
// "1 source filed" or "{{count}} sources filed", then the last change.
std::string collectionSummary(const qevkit::ResearchCollection& collection);

}  // namespace vantorel
