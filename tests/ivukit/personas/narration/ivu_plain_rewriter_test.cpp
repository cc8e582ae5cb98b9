/*
 * Tests the rewriter that asks a model, through an injected transport, to restate a finding's
 * plain explanation as three parts: what, why and next. RewriterStandIn supplies that transport
 * and records each request. An accepted answer is joined into one line, written to a per-key cache
 * file and served from that file on the next call. Every refused model, rejected answer or
 * transport failure gives the medium-length rendering from IvuPlainRenderer instead. The helpers
 * that pull out the JSON object and its parts are checked against their limits, and all tests
 * share one cache folder under the test environment's root.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ivukit/personas/cast/ivu_persona_defaults.h"
#include "ivukit/personas/narration/ivu_plain_rewriter.h"
#include "support/file_mode.h"
#include "support/test_env.h"

namespace ivukit {
namespace {

// Counts transport calls and keeps the last request. When fails is set it sends a truncated object
// and returns false; otherwise it sends a prose prefix and then the answer in two pieces, so the
// rewriter must join streamed pieces and find the object inside other text.
struct RewriterStandIn {
    int calls = 0;
    bool fails = false;
    std::string answer;
    std::optional<IvuModelRequest> last;

    // The lambda captures this, so the RewriterStandIn must outlive any rewriter holding the
    // transport; each test keeps both in one scope.
    IvuPlainRewriter::Transport transport() {
        return [this](const IvuModelRequest& request, const std::function<void(std::string_view)>& piece) {
            ++calls;
            last = request;
            if (fails) {
                // A partial object arrives before the false return, so a rewriter that parsed what
                // it had received would see broken JSON rather than nothing.
                piece("{\"what\":");
                return false;
            }
            // The answer arrives in pieces, wrapped in prose.
            piece("Sure. ");
            // Cutting at size()/2 splits the answer in the middle of a string value, so no single
            // piece is valid JSON on its own.
            piece(answer.substr(0, answer.size() / 2));
            piece(answer.substr(answer.size() / 2));
            return true;
        };
    }
};

// Its HIGH severity matches the word that opens the good answer's first part.
qevkit::QevFindingItem rewriterFinding() {
    qevkit::QevFindingItem finding;
    finding.severity = "HIGH";
    finding.title = "Cache grows";
    finding.detail = "No eviction";
    return finding;
}

const qevkit::QevPlainExplanation::Explanation kRewriterExplanation{"HIGH: the cache grows.", "Memory runs out.",
                                                                    "Cap it."};
// The key is used here only through digest(), which names the cache file.
const IvuPlainRewriter::Key kRewriterKey{"r1", "f1", "ivu", "en", "1", "abc"};
constexpr std::string_view kRewriterGoodAnswer =
    R"({"what":"HIGH: the cache keeps growing.","why":"The app runs out of memory.","next":"Put a cap on it."})";

// Sits under the test root, so these tests never touch the user's real cache; the default location
// is checked separately at the end.
std::string rewriterCacheDir() { return testsupport::TestEnv::current().root + "/data/Vantorel/ivu/plain-cache"; }

IvuPersona rewriterIvu() { return IvuPersonaDefaults::resolve(std::string("ivu"), "ivu"); }

TEST(IvuPlainRewriter, AnAcceptedAnswerIsCachedPrivatelyAndServedAgain) {
    RewriterStandIn standIn;
    standIn.answer = kRewriterGoodAnswer;
    const IvuPlainRewriter rewriter(rewriterCacheDir(), "gemma4:latest", standIn.transport());
    const auto first = rewriter.rewrite(kRewriterExplanation, rewriterFinding(), false, rewriterIvu(), kRewriterKey);
    // The three parts are joined in what, why, next order with one space between them.
    EXPECT_EQ(first.text, "HIGH: the cache keeps growing. The app runs out of memory. Put a cap on it.");
    EXPECT_EQ(first.provenance, IvuLine::Provenance::fromLocalModel("gemma4:latest"));
    // Exactly one request for the first rewrite; the later check that calls is still 1 shows the
    // second answer came from the cache.
    ASSERT_EQ(standIn.calls, 1);
    EXPECT_EQ(standIn.last->endpoint.text(), "http://127.0.0.1:11434/v1/chat/completions");

    const std::string file = rewriterCacheDir() + "/" + kRewriterKey.digest() + ".json";
    // Masking with 0777 keeps only the permission bits: the file must be owner read/write only and
    // the folder owner-only.
    EXPECT_EQ(testsupport::modeOf(file) & 0777, 0600u);
    EXPECT_EQ(testsupport::modeOf(rewriterCacheDir()) & 0777, 0700u);
    // The stored object holds only the three parts with keys sorted (next, what, why). The prose
    // prefix is not kept.
    EXPECT_EQ(
        testsupport::readFile(file),
        R"({"next":"Put a cap on it.","what":"HIGH: the cache keeps growing.","why":"The app runs out of memory."})");

    const auto second = rewriter.rewrite(kRewriterExplanation, rewriterFinding(), false, rewriterIvu(), kRewriterKey);
    EXPECT_EQ(second, first);
    EXPECT_EQ(standIn.calls, 1);
    // The digest is 64 characters long whatever the key fields are.
    EXPECT_EQ(kRewriterKey.digest().size(), 64u);
}

TEST(IvuPlainRewriter, EveryFailureGivesTheMediumRendering) {
    // The expected result for every case is the medium-length rendering built from the same
    // explanation and finding.
    const auto medium = IvuPlainRenderer(rewriterIvu())
                            .render(qevkit::QevPlainExplanation::Rendering::explained(kRewriterExplanation),
                                    rewriterFinding(), false, qevkit::IvuResponseLength::medium);
    ASSERT_TRUE(medium.isExplained);
    struct Case {
        const char* name;
        std::string model;
        std::string answer;
        bool fails;
        int calls;
    };
    // calls is 0 where the rewriter refuses the model before sending anything: a tag it rejects,
    // or one not on its allow list. It is 1 where an answer is sent and then rejected: one calling
    // the finding minor and fixed, one with a question mark, one repeating the label "why:", one
    // with two objects, and one where the transport fails.
    const Case cases[] = {
        {"refused model", "gemma4:cloud", std::string(kRewriterGoodAnswer), false, 0},
        {"not allow-listed", "llama3", std::string(kRewriterGoodAnswer), false, 0},
        {"dishonest", "gemma4:latest", R"({"what":"HIGH but minor.","why":"It is fixed.","next":"Relax."})", false, 1},
        {"a question", "gemma4:latest", R"({"what":"HIGH: cache.","why":"Memory?","next":"Cap it."})", false, 1},
        {"a label", "gemma4:latest", R"({"what":"HIGH: cache.","why":"why: memory.","next":"Cap it."})", false, 1},
        {"two objects", "gemma4:latest", R"({"what":"HIGH"} {"why":"x"})", false, 1},
        {"transport error", "gemma4:latest", std::string(kRewriterGoodAnswer), true, 1},
    };
    for (const Case& c : cases) {
        RewriterStandIn standIn;
        standIn.answer = c.answer;
        standIn.fails = c.fails;
        const IvuPlainRewriter rewriter(rewriterCacheDir(), c.model, standIn.transport());
        EXPECT_EQ(rewriter.rewrite(kRewriterExplanation, rewriterFinding(), false, rewriterIvu(), kRewriterKey), medium)
            << c.name;
        EXPECT_EQ(standIn.calls, c.calls) << c.name;
    }
    // No case may create the cache folder, so nothing is written on any failure, whether it
    // happens before or after the request.
    EXPECT_FALSE(std::filesystem::exists(rewriterCacheDir()));
}

TEST(IvuPlainRewriter, AFileWhereTheCacheFolderShouldBeChangesNothing) {
    const std::string blocker = rewriterCacheDir();
    // A plain file takes the cache folder's place.
    testsupport::writeFile(blocker, "mine");
    RewriterStandIn standIn;
    standIn.answer = kRewriterGoodAnswer;
    const IvuPlainRewriter rewriter(blocker, "gemma4:latest", standIn.transport());
    const auto result = rewriter.rewrite(kRewriterExplanation, rewriterFinding(), false, rewriterIvu(), kRewriterKey);
    // The rewrite still returns an explained rendering, and the blocking file's contents stay as
    // they were.
    EXPECT_TRUE(result.isExplained);
    EXPECT_EQ(testsupport::readFile(blocker), "mine");
}

TEST(IvuPlainRewriter, PartsAndTheRequest) {
    // A fenced code block around the object is stripped. A closing brace before any opening brace
    // gives nullopt.
    EXPECT_EQ(IvuPlainRewriter::jsonObject("```json\n{\"a\":1}\n```"), "{\"a\":1}");
    EXPECT_EQ(IvuPlainRewriter::jsonObject("} {"), std::nullopt);
    const std::string six(600, 'a');
    const std::string seven(601, 'a');
    auto object = [](const std::string& what) { return "{\"what\":\"" + what + "\",\"why\":\"b\",\"next\":\"c\"}"; };
    // A part may hold 600 characters but not 601, and a part of only spaces is rejected.
    EXPECT_TRUE(IvuPlainRewriter::parts(object(six)).has_value());
    EXPECT_FALSE(IvuPlainRewriter::parts(object(seven)).has_value());
    EXPECT_FALSE(IvuPlainRewriter::parts(object("   ")).has_value());
    // A word that merely contains "what" before a colon is kept. The label itself, in any case and
    // with a space before the colon, is rejected.
    EXPECT_TRUE(IvuPlainRewriter::parts(object("somewhat: fine")).has_value());
    EXPECT_FALSE(IvuPlainRewriter::parts(object("WHAT : x")).has_value());
    EXPECT_EQ(IvuPlainRewriter::voiceOf("fresh"), "plain and direct");

    // A null transport is enough because request() only builds the request and never sends it.
    const IvuPlainRewriter rewriter("unused", "gemma4:latest", nullptr);
    const IvuModelRequest request = rewriter.request(kRewriterExplanation, "high", rewriterIvu());
    ASSERT_TRUE(request.body.has_value());
    // The body is compact JSON with sorted keys: messages come first, and it ends with the model,
    // stream true and temperature 0.
    EXPECT_TRUE(request.body->starts_with(R"({"messages":[{"content":"Rewrite a plain-language explanation)"));
    EXPECT_NE(request.body->find(R"(Keep the word HIGH exactly)"), std::string::npos);
    EXPECT_TRUE(request.body->ends_with(R"("model":"gemma4:latest","stream":true,"temperature":0})"));
    EXPECT_EQ(request.headers, (std::map<std::string, std::string>{{"Content-Type", "application/json"}}));
}

}  // namespace
}  // namespace ivukit

// Every entry can be asked for again: the cache lives with the user's other
// caches, not among the files the user keeps.
TEST(IvuPlainRewriter, ItsDefaultCacheIsInTheUsersCacheFolder) {
    const auto& env = testsupport::TestEnv::current();
    // The expected path is built from env.home, so the check holds for whatever home the test
    // environment sets.
    EXPECT_EQ(ivukit::IvuPlainRewriter::defaultCacheDir(env.paths), env.home + "/.cache/Vantorel/ivu/plain-cache");
}
