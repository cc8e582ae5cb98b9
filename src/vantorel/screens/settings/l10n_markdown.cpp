/*
 * Turns a localised line with inline Markdown into Qt rich text, or rejects it so the caller can
 * fall back to plain text. inlineHtml scans for code spans and links. The plain runs between them
 * go through markdownEmphasis, which handles bold and italic marks and escapes every other
 * character with markdownEscaped. Only links that pass markdownSafeLink become anchors, and text
 * builds the label from whichever form results.
 */
#include "vantorel/screens/settings/l10n_markdown.h"

#include <QLabel>

namespace vantorel::L10nMarkdown {
namespace {

// Escapes the HTML-special characters and turns each newline into <br/>, so any text can be
// embedded in the span and in href attributes without ending the markup early.
std::string markdownEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "<br/>"; break;
            default: out += c;
        }
    }
    return out;
}

bool markdownSafeLink(std::string_view url) {
    return (url.starts_with("https://") || url.starts_with("http://")) &&
           url.find_first_of(" \t\n\"'<>") == std::string_view::npos;
}

// Emphasis inside a run without code spans or links: `**` strong, `*` or
// `_` emphasis; a mark without its partner stays a character.
std::string markdownEmphasis(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // A mark opens only when a non-space follows it and a matching mark appears later with a
        // non-space before it. For example, "a *b* c" gives "a <i>b</i> c", while "a * b" keeps
        // its star. The inner text is parsed again, so "**x _y_**" becomes bold with nested
        // italics.
        const bool strong = text.substr(i, 2) == "**" || text.substr(i, 2) == "__";
        const std::string_view mark = strong ? text.substr(i, 2) : text.substr(i, 1);
        if ((mark[0] == '*' || mark[0] == '_') && i + mark.size() < text.size() && text[i + mark.size()] != ' ') {
            const std::size_t close = text.find(mark, i + mark.size());
            if (close != std::string_view::npos && close > i + mark.size() && text[close - 1] != ' ') {
                const char* tag = strong ? "b" : "i";
                out += std::string("<") + tag + ">" +
                       markdownEmphasis(text.substr(i + mark.size(), close - i - mark.size())) + "</" + tag + ">";
                i = close + mark.size();
                continue;
            }
        }
        // Unmatched marks fall through to here and are escaped one character at a time.
        out += markdownEscaped(text.substr(i, 1));
        ++i;
    }
    return out;
}

}  // namespace

std::optional<std::string> inlineHtml(std::string_view text) {
    std::string out;
    std::size_t plainFrom = 0;
    std::size_t i = 0;
    const auto flush = [&](std::size_t to) { out += markdownEmphasis(text.substr(plainFrom, to - plainFrom)); };
    while (i < text.size()) {
        // A backtick with no closing backtick rejects the whole line, so text shows it as plain.
        if (text[i] == '`') {
            const std::size_t close = text.find('`', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            flush(i);
            // Code span content is escaped but never parsed for emphasis.
            out += "<code>" + markdownEscaped(text.substr(i + 1, close - i - 1)) + "</code>";
            i = plainFrom = close + 1;
            continue;
        }
        if (text[i] == '[') {
            // A '[' with no later "](" is ordinary text. Once "](" is found, a missing ')' rejects
            // the line.
            const std::size_t end = text.find("](", i + 1);
            if (end != std::string_view::npos) {
                const std::size_t close = text.find(')', end + 2);
                if (close == std::string_view::npos) return std::nullopt;
                flush(i);
                const std::string_view label = text.substr(i + 1, end - i - 1);
                const std::string_view url = text.substr(end + 2, close - end - 2);
                // When the URL is refused, the link is dropped but its label text is kept.
                if (markdownSafeLink(url))
                    out += "<a href=\"" + markdownEscaped(url) + "\">" + markdownEmphasis(label) + "</a>";
                else
                    out += markdownEmphasis(label);
                i = plainFrom = close + 1;
                continue;
            }
        }
        ++i;
    }
    flush(text.size());
    // pre-wrap keeps runs of spaces as written while still letting the label wrap.
    return "<span style=\"white-space: pre-wrap\">" + out + "</span>";
}

QLabel* text(const std::string& localized) {
    auto* label = new QLabel;
    label->setWordWrap(true);
    // Rich text and external link opening are enabled only when the line parsed. Otherwise the raw
    // string, marks included, is shown as plain text.
    if (const std::optional<std::string> html = inlineHtml(localized)) {
        label->setTextFormat(Qt::RichText);
        label->setText(QString::fromStdString(*html));
        label->setOpenExternalLinks(true);
    } else {
        label->setTextFormat(Qt::PlainText);
        label->setText(QString::fromStdString(localized));
    }
    return label;
}

}  // namespace vantorel::L10nMarkdown
