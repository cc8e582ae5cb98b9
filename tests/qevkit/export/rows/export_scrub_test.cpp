#include "qevkit/export/rows/export_scrub.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "qevkit/foundation/core/icu_pattern.h"

using qevkit::ExportScrub::scrubText;
using qevkit::ExportScrub::scrubTokenShapes;

namespace {

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(ExportScrub, TokenShapesBecomeTheMarker) {
    const Case cases[] = {
        {"device token", "token vld_abcdEFGH1234 end", "token [redacted] end"},
        {"invite token", "vli_ABCDEFGH", "[redacted]"},
        {"third token", "x vlb_a-b_c-d_e y", "x [redacted] y"},
        {"short device token stays", "vld_abc1234", "vld_abc1234"},
        {"live secret key", "key=sk_live_4eC39HqLyjWDarjtT1zdp7dc", "key=[redacted]"},
        {"test secret key", "sk_test_abcdefgh", "[redacted]"},
        {"bearer any case", "Authorization header BeArEr abc.def-ghi== trailing",
         "Authorization header [redacted] trailing"},
        {"the words that name a secret stay", "logs the bearer token in clear text",
         "logs the bearer token in clear text"},
        {"named in capitals", "Bearer Tokens and BEARER authentication", "Bearer Tokens and BEARER authentication"},
        {"a token that only starts like a word", "bearer tokenXYZ42abc", "[redacted]"},
        {"authorization value", "curl -H AUTHORIZATION:  Basic xyz", "curl -H [redacted] xyz"},
        {"Google API key", "k=AIzaSyA1b2C3d4E5f6G7h8I9j0KlMnOpQrStUvW;", "k=[redacted];"},
        {"Google's prefix and too few after it", "AIzaSyA1b2", "AIzaSyA1b2"},
        {"plain text stays", "nothing secret in /home/alice/projects", "nothing secret in /home/alice/projects"},
    };
    for (const Case& c : cases) EXPECT_EQ(scrubTokenShapes(c.input), c.expected) << c.name;
}

// Exchange bodies carry keys of every kind: the foundation's redaction
// takes what the export's own shapes do not know.
TEST(ExportScrub, EveryCommonSecretInABodyIsRedacted) {
    const std::string bearer = "Bearer eyJhbGciOiJIUzI1NiJ9abcdefgh";
    const std::string openAi = "sk-proj-Abc123Def456Ghi789Jkl012";
    const std::string github = "ghp_16C7e42F292c6912E7710c838347Ae178B4a";
    const std::string aws = "AKIAIOSFODNN7EXAMPLE";
    const std::string body = "I set " + bearer + " then exported OPENAI=" + openAi + ", pushed with " + github +
                             " and the aws key " + aws + " — done.";
    const std::string out = scrubText(body);
    for (const std::string& secret : {std::string("eyJhbGciOiJIUzI1NiJ9abcdefgh"), openAi, github, aws})
        EXPECT_EQ(out.find(secret), std::string::npos) << secret << " in " << out;
    EXPECT_NE(out.find("I set "), std::string::npos);
    EXPECT_NE(out.find(" — done."), std::string::npos);
}

TEST(ExportScrub, HomePathsStayWhole) {
    EXPECT_EQ(scrubText("/home/alice/src/vantorel"), "/home/alice/src/vantorel");
    EXPECT_EQ(scrubText(""), "");
}

}  // namespace

namespace {

// Texts of ASCII alone are matched by hand: on every such text the result
// is what the shapes' regular expressions give, applied in their order.
TEST(ExportScrub, HandMatchingAgreesWithTheExpressions) {
    std::vector<std::unique_ptr<qevkit::IcuPattern>> shapes;
    for (std::string_view shape : qevkit::ExportScrub::tokenShapes())
        shapes.push_back(std::make_unique<qevkit::IcuPattern>(shape));
    auto byExpressions = [&](std::string text) {
        for (const auto& shape : shapes) text = shape->replaceAll(text, qevkit::ExportScrub::marker);
        return text;
    };
    const std::vector<std::string> pieces = {
        "bearer",
        "BeArEr",
        "Bearer ",
        "bearer\t",
        "bearer\v",
        "bearer\f",
        "BEARER ",
        "bearers",
        "authorization:",
        "AUTHORIZATION: ",
        "token",
        "tokens",
        "Tokenize",
        "auth",
        "AUTHx",
        "credentials",
        "header",
        "keys",
        "key_",
        "values",
        "secretS",
        "schemes",
        "string",
        "vld_",
        "vli_",
        "vlb_",
        "sk_live_",
        "sk_test_",
        "AIza",
        "abcDEF12",
        "0123456789",
        "-._~+/",
        "==",
        "=",
        " ",
        "\t",
        "\n",
        "\r",
        "\v",
        "\x1c",
        "\x1f",
        "x",
        "_",
        "-",
        ".",
        ":",
        "/",
        ";",
        "'",
        "Zz9",
    };
    std::mt19937 random(57);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        ASSERT_EQ(scrubTokenShapes(text), byExpressions(text)) << text;
    }
    // Each shape's start at every place of a text longer than the scan's
    // sixteen-byte blocks.
    for (std::string_view secret :
         {"vld_abcdEFGH1234", "sk_test_abcdefgh", "Authorization: Bearer abc123def456",
          "AIzaSyA1b2C3d4E5f6G7h8I9j0KlMnOpQrStUvW", "bearer token", "Bearer BEARER abc123def456"}) {
        for (std::size_t before = 0; before < 40; ++before) {
            const std::string text = std::string(before, 'x') + " " + std::string(secret) + std::string(20, 'y');
            ASSERT_EQ(scrubTokenShapes(text), byExpressions(text)) << text;
        }
    }
}

}  // namespace
