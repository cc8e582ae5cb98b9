/*
 * Checks VaultLint, which reads a compiled vault back and reports problems with a finding kind, a
 * note path and a message. One test checks how wiki links are parsed and matched to notes. Another
 * plants a broken link, a calmer claim, a contradicted law, an oversized note and newer source
 * data into a freshly compiled vault, then compares the full list of findings. A final test covers
 * a vault with no manifest.
 */
#include <gtest/gtest.h>

#include "qevkit/vault/compile/vault_compiler.h"
#include "qevkit/vault/lint/vault_lint.h"
#include "support/test_env.h"
#include "support/vault/vault_fixture.h"

namespace {

using qevkit::VaultLintFinding;
using Kind = qevkit::VaultLintFinding::Kind;
namespace VL = qevkit::VaultLint;

TEST(VaultLintTest, LinksAreReadAsTheNotesApplicationReadsThem) {
    // Heading anchors and labels are dropped from a target, so "[[Alpha#Risks|the risks]]" gives
    // "Alpha". Escaped brackets are not links. "[[ ]]" and "[[|label]]" give empty targets, the
    // inner "[[x]]" in "[[[x]]" is found, and "[[a]b]]" gives nothing.
    EXPECT_EQ(VL::links("[[Alpha#Risks|the risks]] \\[\\[Beta\\]\\] [[ ]] [[|label]] [[[x]] [[a]b]]"),
              (std::vector<std::string>{"Alpha", "", "", "x"}));
    const auto words = vaulttest::english();
    const VL::Texts texts = {
        {"projects/Alpha.md", "[[Alpha]] [[projects/alpha.MD]] [[archive/Gone]] [[Gone]] [[Gone]]"},
        {"archive/x.md", ""}};
    // "[[Alpha]]" matches projects/Alpha.md by bare name, and "[[projects/alpha.MD]]" matches it
    // despite the case and the extension. The archive/Gone link and the two [[Gone]] links point
    // at no note, which leaves three findings.
    const auto broken = VL::brokenLinks(texts, words);
    ASSERT_EQ(broken.size(), 3u);
    EXPECT_EQ(broken[0].detail, "[[archive/Gone]] points at no note");
    // The same broken link written twice is reported twice, as identical findings.
    EXPECT_EQ(broken[1], broken[2]);
}

TEST(VaultLintTest, APlantedBrokenLinkStaleNoteAndCalmerClaimAreEachReported) {
    const std::string root = testsupport::TestEnv::current().root + "/vault";
    auto partial = vaulttest::review("/w/alpha", "Alpha", vaulttest::kNow - 60, vaulttest::Outcome::partial);
    const auto input = vaulttest::input({vaulttest::project("/w/alpha", "Alpha", {partial})});
    ASSERT_TRUE(qevkit::VaultCompiler(root).compile(input).has_value());
    // A freshly compiled vault with matching input produces no findings.
    ASSERT_TRUE(VL::lint(root, input)->empty());

    std::string note = testsupport::readFile(root + "/projects/Alpha.md");
    // 31 is the length of "honest_state: partiallyReviewed"; the note now claims a calmer state
    // than the reviews support.
    note.replace(note.find("honest_state: partiallyReviewed"), 31, "honest_state: completeClean");
    note += "See [[Nowhere]].\n";
    testsupport::writeFile(root + "/projects/Alpha.md", note);
    std::string index = testsupport::readFile(root + "/Index.md");
    const std::string listed = "— partially reviewed";
    index.replace(index.find(listed), listed.size(), "— complete and clean");
    testsupport::writeFile(root + "/Index.md", index);
    std::string device = testsupport::readFile(root + "/bylaws/Device.md");
    // 14 is the length of "reach: drifted"; the Device bylaw now contradicts its receipts.
    device.replace(device.find("reach: drifted"), 14, "reach: allCurrent");
    testsupport::writeFile(root + "/bylaws/Device.md", device);
    testsupport::writeFile(root + "/projects/Huge.md", std::string(qevkit::VaultDisk::kReadCap + 1, 'x'));

    auto newer = input;  // a second review since: the masters are older than their sources
    // The project holds a pointer to this review, so the shared_ptr keeps the review alive while
    // lint runs. Its later time makes the compiled masters older than their sources.
    const auto since = std::make_shared<const std::vector<qevkit::QevReview>>(
        std::vector{vaulttest::review("/w/alpha", "Alpha", vaulttest::kNow - 120, vaulttest::Outcome::partial, 2)});
    newer.projects[0].reviews.push_back(&since->front());
    // Beta is in the input but was never compiled, so its expected note is missing.
    newer.projects.push_back(vaulttest::project("/w/beta", "Beta", {}));
    const auto findings = VL::lint(root, newer);
    ASSERT_TRUE(findings.has_value());
    std::vector<std::tuple<Kind, std::string, std::string>> got;
    for (const auto& f : *findings) got.emplace_back(f.kind, f.note, f.detail);
    // The findings are grouped by kind, and by note path within a kind. The same note can appear
    // under more than one kind.
    const std::vector<std::tuple<Kind, std::string, std::string>> want = {
        {Kind::brokenLink, "projects/Alpha.md", "[[Nowhere]] points at no note"},
        {Kind::bylawContradiction, "bylaws/Device.md",
         "claims the law is \"all current\" — the receipts say \"drifted\""},
        {Kind::calmerThanHonest, "Index.md",
         "lists Alpha as \"complete and clean\" — the honest state is \"partially reviewed\""},
        {Kind::calmerThanHonest, "projects/Alpha.md",
         "says \"complete and clean\" — the honest state is \"partially reviewed\""},
        {Kind::staleMaster, "Index.md", "older than its sources — recompile to update it"},
        {Kind::staleMaster, "projects/Alpha.md", "older than its sources — recompile to update it"},
        {Kind::staleMaster, "projects/Beta.md", "never compiled from the current sources"},
        {Kind::staleMaster, "projects/Projects.md", "older than its sources — recompile to update it"},
        {Kind::unreadable, "projects/Huge.md", "the note could not be read, so it was not checked"},
    };
    EXPECT_EQ(got, want);
}

TEST(VaultLintTest, AVaultWithoutAManifestCannotShowAMasterCurrent) {
    const std::string root = testsupport::TestEnv::current().root + "/fresh";
    // The root was never compiled, yet lint still succeeds with one finding naming the manifest.
    const auto findings = VL::lint(root, vaulttest::input({}));
    ASSERT_TRUE(findings.has_value());
    ASSERT_EQ(findings->size(), 1u);
    EXPECT_EQ(findings->front(),
              (VaultLintFinding{Kind::staleMaster, ".vault-manifest.json",
                                "no readable manifest — no master note can be shown to be current"}));
}

}  // namespace
