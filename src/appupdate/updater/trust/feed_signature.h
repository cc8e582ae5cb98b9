#pragma once
#include <expected>
#include <string>
#include <string_view>

#include "appupdate/updater/trust/update_signature.h"

namespace appupdate {

struct FeedSignatureError {
    enum class Kind { lengthMismatch, signature, unsignedFeed, malformedLine };
    Kind kind;
    std::int64_t expected = 0;
    std::int64_t actual = 0;
    UpdateSignatureError signature{UpdateSignatureError::Kind::signatureMismatch, 0, 0, {}};
    bool operator==(const FeedSignatureError&) const = default;
};

// The line that closes a signed update feed:
//   <!-- vl-feed-signature ed25519="<base64>" length="<bytes>" -->\n
// The signed content is every byte before that last line.
namespace FeedSignature {

inline constexpr std::string_view linePrefix = "<!-- vl-feed-signature ";

// The signed content (a copy), or why the feed is refused.
std::expected<std::string, FeedSignatureError> verifiedContent(std::string_view feed, std::string_view base64PublicKey);

// The closing line for a content's signature and byte count, line feed included.
std::string line(std::string_view signature, std::int64_t length);

}  // namespace FeedSignature

}  // namespace appupdate
