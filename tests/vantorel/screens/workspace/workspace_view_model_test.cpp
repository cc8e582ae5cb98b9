// The evidence workspace's plain rules, without widgets: filing candidate,
// selection, the research run's words, the graph chain, the inspector's face
// and the rows of the evidence list.
#include <gtest/gtest.h>

#include "vantorel/screens/workspace/workspace_view_model.h"

namespace {

namespace model = vantorel::WorkspaceViewModel;
using Snapshot = qevkit::WorkspaceSnapshot;

// Builds a ready snapshot with one group per entry, named group-<g>. Items are named g<g>-<i>,
// with path docs/<id>.md and source type "Repository". For {2, 0, 5} that gives g0-0 and g0-1, an
// empty group-1, then g2-0 through g2-4.
Snapshot modelSnapshot(std::vector<std::size_t> groupSizes) {
    Snapshot snapshot = Snapshot::initial();
    snapshot.state = Snapshot::LoadState::ready();
    for (std::size_t g = 0; g < groupSizes.size(); ++g) {
        Snapshot::EvidenceGroup group{"group-" + std::to_string(g), "Group", "", "doc.text",
                                      Snapshot::Accent::blue,       {}};
        for (std::size_t i = 0; i < groupSizes[g]; ++i) {
            const std::string id = "g" + std::to_string(g) + "-" + std::to_string(i);
            group.items.push_back({id, id + ".md", "docs/" + id + ".md", "Repository", std::nullopt, {}});
        }
        snapshot.groups.push_back(group);
    }
    return snapshot;
}

TEST(WorkspaceViewModelTest, FilingCandidateCarriesTheDigestOnlyOfItsOwnProvenance) {
    // A fixed time point, so filedAt can be compared exactly.
    const qevkit::TimePoint now{std::chrono::seconds(1'800'000'000)};
    auto snapshot = modelSnapshot({2});
    // With nothing selected there is no candidate at all.
    EXPECT_FALSE(model::filingCandidate(snapshot, now));
    snapshot.selectedEvidence = snapshot.groups[0].items[0];
    // A selection makes a candidate, but without provenance it carries no digest.
    EXPECT_FALSE(model::filingCandidate(snapshot, now)->digest);  // no provenance
    snapshot.provenance = Snapshot::Provenance{};
    snapshot.provenance->sourceID = "g0-1";
    snapshot.provenance->digest = std::string(64, 'a');
    // A digest from provenance for g0-1 is not lent to the selected g0-0.
    EXPECT_FALSE(model::filingCandidate(snapshot, now)->digest);  // another source's
    snapshot.provenance->sourceID = "g0-0";
    // Once the provenance's sourceID matches the selection, the digest, path and filing time all
    // come through.
    const auto member = model::filingCandidate(snapshot, now);
    EXPECT_EQ(member->digest, std::string(64, 'a'));
    EXPECT_EQ(member->path, "docs/g0-0.md");
    EXPECT_EQ(member->filedAt, now);
}

TEST(WorkspaceViewModelTest, SelectionCountsAndRows) {
    auto snapshot = modelSnapshot({2, 0, 5});
    // The groups hold 2 + 0 + 5 = 7 items; the empty group adds nothing.
    EXPECT_EQ(model::visibleDigestCount(snapshot), 7);
    EXPECT_EQ(model::savedSearchMatchCount(snapshot), 7);
    snapshot.selectedEvidence = snapshot.groups[0].items[1];
    vantorel::WorkspaceViewState state;
    EXPECT_TRUE(model::isSelected(snapshot.groups[0].items[1], state, snapshot));
    // Once the view state names an evidence id, it decides selection over the snapshot's own
    // selectedEvidence.
    state.selectedEvidenceID = "g2-0";  // the view's own pick wins
    EXPECT_FALSE(model::isSelected(snapshot.groups[0].items[1], state, snapshot));
    EXPECT_TRUE(model::isSelected(snapshot.groups[2].items[0], state, snapshot));
    // The second argument names collapsed groups. Uncollapsed, the rows are 3 headers plus 7
    // items, making 10. Collapsing group-2 leaves 3 + 1 + 1 = 5 rows, and the unknown "gone" has
    // no effect.
    EXPECT_EQ(model::evidenceRows(snapshot, {}).size(), 10u);
    EXPECT_EQ(model::evidenceRows(snapshot, {"group-2", "gone"}).size(), 5u);
    snapshot.state = Snapshot::LoadState::error("unreadable");
    // In the error state the match count is empty rather than 7.
    EXPECT_FALSE(model::savedSearchMatchCount(snapshot));
}

TEST(WorkspaceViewModelTest, ResearchRunWords) {
    const auto empty = modelSnapshot({});
    // With no evidence the button is disabled, and its help says why. With evidence it is enabled
    // until a run is in progress, which disables it and changes its title.
    EXPECT_FALSE(model::researchButton(empty, false).enabled);
    EXPECT_EQ(model::researchButton(empty, false).help, "Run research after local evidence is indexed");
    const auto some = modelSnapshot({1});
    EXPECT_TRUE(model::researchButton(some, false).enabled);
    EXPECT_FALSE(model::researchButton(some, true).enabled);
    EXPECT_EQ(model::researchButton(some, true).title, "Running…");
    // The count is put into the sentence as given.
    EXPECT_EQ(model::requestSummary(1234), "Read-only inventory over the 1234 indexed source digests then visible.");

    // With no receipt, the first string is the short message and the second a longer detail. With
    // a receipt there is no detail, and the message shows the status name and the number of source
    // ids.
    const auto none = model::researchOutcome(std::nullopt);
    EXPECT_EQ(none.first, "The run returned no receipt, and the reason was not reported. Recorded in Research Runs.");
    EXPECT_TRUE(none.second->starts_with("The bounded-research adapter returned no receipt"));
    qevkit::AutoResearchReceipt receipt;
    receipt.status = qevkit::AutoResearchReceiptStatus::budgetExceeded;
    receipt.provenance.sourceIDs = std::vector<std::string>(12, "id");
    const auto made = model::researchOutcome(receipt);
    EXPECT_EQ(made.first, "Read-only run budgetExceeded · 12 source digests · kept in Research Runs");
    EXPECT_FALSE(made.second);

    // The first flag takes precedence: while the file is unreadable the menu explains that even
    // with a selection. With neither flag it asks for a selection, and a selection alone enables
    // it.
    EXPECT_EQ(model::filingMenu(true, true).help, "Collections cannot be changed while the stored file is unreadable");
    EXPECT_EQ(model::filingMenu(false, false).help, "Select an observed source to file it into a collection");
    EXPECT_TRUE(model::filingMenu(false, true).enabled);
}

TEST(WorkspaceViewModelTest, GraphChainAndInspectorFace) {
    std::vector<Snapshot::GraphNode> nodes;
    for (int i = 0; i < 7; ++i) nodes.push_back({"n" + std::to_string(i), "node", "kind", "doc.text"});
    // Of seven nodes, five are shown, while the accessible label counts all seven.
    const auto chain = model::graphChain(nodes);
    EXPECT_EQ(chain.shown.size(), 5u);
    EXPECT_EQ(chain.accessibleLabel, "Evidence graph with 7 source nodes");
    EXPECT_EQ(model::graphChain({}).accessibleLabel, "Empty evidence graph");

    auto snapshot = modelSnapshot({1});
    // Provenance without a selected item leaves the face on "No evidence selected" with no source
    // rows.
    snapshot.provenance = Snapshot::Provenance{"Unverified observation", "detail", "a.md"};
    auto face = model::inspector(snapshot);
    EXPECT_FALSE(face.selected);  // the provenance's own words are not shown
    EXPECT_EQ(face.headline, "No evidence selected");
    EXPECT_TRUE(face.sourceRows.empty());

    snapshot.selectedEvidence = snapshot.groups[0].items[0];
    snapshot.provenance = std::nullopt;
    face = model::inspector(snapshot);
    EXPECT_EQ(face.headline, "Observed source selected");
    ASSERT_EQ(face.sourceRows.size(), 1u);
    // Without provenance, the single row is the item's source type.
    EXPECT_EQ(face.sourceRows[0], (std::pair<std::string, std::string>{"Source type", "Repository"}));
    EXPECT_FALSE(face.digest);

    // Provenance with an empty string as its last field gives three rows. Its empty digest still
    // counts as present, so the digest section stays.
    snapshot.provenance = Snapshot::Provenance{"Unverified observation", "detail", "a.md", "id", std::string()};
    snapshot.provenance->digest = "";
    face = model::inspector(snapshot);
    EXPECT_EQ(face.headline, "Unverified observation");
    EXPECT_EQ(face.sourceRows.size(), 3u);  // the empty repository is left out
    EXPECT_EQ(face.digest, "");             // an empty digest still shows its section
}

}  // namespace
