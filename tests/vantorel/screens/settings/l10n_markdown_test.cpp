/*
 * Checks the inline markdown converter on a table of inputs. Code spans, emphasis, strong, links,
 * line breaks and HTML escaping each map to fixed HTML wrapped in a whitespace-keeping span. A
 * code span or link left open makes the whole line fail to parse. The label builder then shows a
 * line that fails in plain text as given, and one that parses in rich text with its marks
 * converted.
 */
#include "vantorel/screens/settings/l10n_markdown.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

namespace {

namespace Markdown = vantorel::L10nMarkdown;

TEST(L10nMarkdown, InlineMarksBecomeStyles) {
    struct Case {
        std::string in;
        std::optional<std::string> body;  // inside the whitespace-keeping span; none: not parsed
    };
    // A link with a script or file scheme keeps its text and loses the link. A lone star, or a
    // star between spaces, stays literal, and a leading "#" is not read as a heading.
    const std::vector<Case> cases = {
        {"An invite is a `vli_` code.", "An invite is a <code>vli_</code> code."},
        {"*soft* and **strong**", "<i>soft</i> and <b>strong</b>"},
        {"see [the docs](https://example.org/a)", "see <a href=\"https://example.org/a\">the docs</a>"},
        {"no [script](javascript:alert(1)", "no script"},
        {"a [local](file:///etc/passwd) link", "a local link"},
        {"two  spaces\nand a break", "two  spaces<br/>and a break"},
        {"<b>not html</b> & more", "&lt;b&gt;not html&lt;/b&gt; &amp; more"},
        {"a lone * star and 2 * 3", "a lone * star and 2 * 3"},
        {"# not a heading", "# not a heading"},
        {"an `open code span", std::nullopt},
        {"a [link](https://example.org", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto html = Markdown::inlineHtml(c.in);
        // A case with no body expects the converter to return nothing for the whole line.
        if (!c.body) {
            EXPECT_FALSE(html) << c.in;
            continue;
        }
        ASSERT_TRUE(html) << c.in;
        EXPECT_EQ(*html, "<span style=\"white-space: pre-wrap\">" + *c.body + "</span>") << c.in;
    }
}

TEST(L10nMarkdown, ALineThatDoesNotParseIsShownAsGiven) {
    // The open backtick makes parsing fail, so the label keeps the raw text, stars included, in
    // plain-text format.
    const std::unique_ptr<QLabel> broken(Markdown::text("keep `this as *is*"));
    EXPECT_EQ(broken->textFormat(), Qt::PlainText);
    EXPECT_EQ(broken->text(), "keep `this as *is*");

    const std::unique_ptr<QLabel> code(Markdown::text("a `vld_` bearer"));
    EXPECT_EQ(code->textFormat(), Qt::RichText);
    EXPECT_TRUE(code->text().contains("<code>vld_</code>"));
    EXPECT_FALSE(code->text().contains('`'));
}

}  // namespace
