/*
 * Checks and writes the line that closes a signed update feed. verifiedContent takes the feed's
 * last line, ignoring one trailing line feed, and refuses the feed as unsigned unless that line
 * starts with linePrefix. It then parses the line strictly with parseFeedLine and compares the
 * declared length with the bytes before the line. Only after that does it hand those bytes to
 * UpdateSignature::verify. line builds the same form that parseFeedLine accepts.
 */
#include "appupdate/updater/trust/feed_signature.h"

#include <charconv>

namespace appupdate::FeedSignature {

namespace {

constexpr std::string_view kFeedLineHead = "<!-- vl-feed-signature ed25519=\"";
constexpr std::string_view kFeedLineMiddle = "\" length=\"";
constexpr std::string_view kFeedLineTail = "\" -->";

// '=' is let through here only so padding stays in the captured text; whether the base64 is well
// formed is decided later by the strict decoder in UpdateSignature::verify.
bool isFeedBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

struct FeedLineParts {
    std::string_view signature;
    std::int64_t length = 0;
};

// The whole line must read head, base64, middle, 1 to 12 digits, tail.
std::optional<FeedLineParts> parseFeedLine(std::string_view lineText) {
    if (!lineText.starts_with(kFeedLineHead)) return std::nullopt;
    std::string_view rest = lineText.substr(kFeedLineHead.size());
    std::size_t n = 0;
    while (n < rest.size() && isFeedBase64Char(rest[n])) ++n;
    if (n == 0) return std::nullopt;
    FeedLineParts parts;
    parts.signature = rest.substr(0, n);
    rest.remove_prefix(n);
    if (!rest.starts_with(kFeedLineMiddle)) return std::nullopt;
    rest.remove_prefix(kFeedLineMiddle.size());
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    // At most 12 digits keeps the value below 10^12, so it always fits the int64 and from_chars
    // cannot overflow; leading zeros are accepted.
    if (digits == 0 || digits > 12) return std::nullopt;
    std::from_chars(rest.data(), rest.data() + digits, parts.length);
    rest.remove_prefix(digits);
    // Exact equality: anything after the tail, even a blank, makes the line malformed.
    if (rest != kFeedLineTail) return std::nullopt;
    return parts;
}

}  // namespace

std::expected<std::string, FeedSignatureError> verifiedContent(std::string_view feed,
                                                               std::string_view base64PublicKey) {
    using Kind = FeedSignatureError::Kind;
    std::string_view body = feed;
    if (body.ends_with('\n')) body.remove_suffix(1);
    const auto lastFeed = body.rfind('\n');
    // Example: the feed "abc\n<line>\n" gives lastFeed 3 and lineStart 4, so content is "abc\n"
    // and the length must read 4; a feed that is only the line has empty content and needs length
    // 0.
    const std::size_t lineStart = lastFeed == std::string_view::npos ? 0 : lastFeed + 1;
    const std::string_view lastLine = body.substr(lineStart);
    // Bytes are compared as they are: a line that is not valid UTF-8 cannot
    // match the ASCII-only form anyway.
    if (!lastLine.starts_with(linePrefix)) return std::unexpected(FeedSignatureError{Kind::unsignedFeed});
    const auto parts = parseFeedLine(lastLine);
    if (!parts) return std::unexpected(FeedSignatureError{Kind::malformedLine});
    const std::string_view content = feed.substr(0, lineStart);
    if (std::int64_t(content.size()) != parts->length) {
        return std::unexpected(FeedSignatureError{Kind::lengthMismatch, parts->length, std::int64_t(content.size())});
    }
    if (auto checked = UpdateSignature::verify(content, parts->signature, base64PublicKey); !checked) {
        FeedSignatureError error{Kind::signature};
        error.signature = checked.error();
        return std::unexpected(error);
    }
    return std::string(content);
}

std::string line(std::string_view signature, std::int64_t length) {
    std::string out(kFeedLineHead);
    out.append(signature);
    out.append(kFeedLineMiddle);
    out.append(std::to_string(length));
    out.append(kFeedLineTail);
    out.push_back('\n');
    return out;
}

}  // namespace appupdate::FeedSignature
