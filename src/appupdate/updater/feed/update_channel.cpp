/*
 * Reads the update channel from the information object: a feed address, a public key, whether
 * automatic checks are allowed, and the check interval. Problems are tested in a fixed order, and
 * only the first one found is kept. The checks flag and the interval are read whatever the
 * problem, through lenient readers that fall back to defaults instead of failing.
 */
#include "appupdate/updater/feed/update_channel.h"

#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "appupdate/updater/trust/update_policy.h"
#include "appupdate/updater/trust/update_signature.h"
#include "qevkit/foundation/core/ascii_trim.h"

namespace appupdate {

namespace {

// A non-object info yields null, which every reader treats as a missing entry.
const nlohmann::json* channelEntry(const nlohmann::json& info, const char* key) {
    if (!info.is_object()) return nullptr;
    const auto it = info.find(key);
    return it == info.end() ? nullptr : &*it;
}

// A non-string or missing entry reads as empty text; strings are trimmed.
std::string channelText(const nlohmann::json* value) {
    if (!value || !value->is_string()) return {};
    return std::string(qevkit::trimmedOf(value->get_ref<const std::string&>()));
}

// The whole text as a C-locale floating-point number, nothing left over.
std::optional<double> channelNumber(const std::string& text) {
    // Leading whitespace is refused because the stream would silently skip it. Trailing text is
    // caught by the eof test below, so " 60" and "60s" both give none.
    if (text.empty() || std::string_view(" \t\n\v\f\r").find(text.front()) != std::string_view::npos) {
        return std::nullopt;
    }
    std::istringstream in(text);
    // Classic locale, so the decimal point is always '.'.
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    if (in.fail() || !in.eof()) return std::nullopt;
    return value;
}

}  // namespace

// Missing or null reads as true. Of strings, only "0", "false" and "no" read as false, in any
// case; "off" reads as true. Arrays and objects also read as true.
bool UpdateChannel::boolean(const nlohmann::json* value) {
    if (!value || value->is_null()) return true;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) {
        std::string lower = value->get<std::string>();
        for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        return !(lower == "0" || lower == "false" || lower == "no");
    }
    return true;
}

// Non-finite, zero, negative or unreadable values give the default of 86400 seconds. Positive
// values are raised to at least 60, so "30" gives 60 and "-5" gives 86400.
double UpdateChannel::interval(const nlohmann::json* value) {
    std::optional<double> seconds;
    if (value && value->is_number()) seconds = value->get<double>();
    if (value && value->is_string()) seconds = channelNumber(value->get<std::string>());
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) return defaultInterval;
    return std::max(*seconds, minimumInterval);
}

UpdateChannel UpdateChannel::read(const nlohmann::json& info) {
    UpdateChannel channel;
    const auto feedText = channelText(channelEntry(info, feedKey));
    channel.publicKey = channelText(channelEntry(info, publicKeyKey));
    // An address that does not parse is dropped, which then reports as noFeed.
    if (!feedText.empty() && UpdateUrl::parse(feedText)) channel.feedUrl = feedText;
    if (!channel.feedUrl) {
        channel.problem = Problem::noFeed;
    } else if (!UpdatePolicy::isSecure(*channel.feedUrl)) {
        channel.problem = Problem::insecureFeed;
    } else if (channel.publicKey.empty()) {
        channel.problem = Problem::noPublicKey;
    } else {
        // Probes the key by verifying an empty message against an all-zero signature. A usable key
        // fails only with signatureMismatch; any other error kind means the key itself could not
        // be used.
        const std::string zeros(UpdateSignature::signatureByteCount, '\0');
        const auto probe = UpdateSignature::verify({}, UpdateSignature::encodeBase64(zeros), channel.publicKey);
        if (!probe && probe.error().kind != UpdateSignatureError::Kind::signatureMismatch) {
            channel.problem = Problem::malformedPublicKey;
        }
    }
    // Read even when a problem was found above.
    channel.automaticChecksAllowed = boolean(channelEntry(info, automaticChecksKey));
    channel.checkInterval = interval(channelEntry(info, intervalKey));
    return channel;
}

}  // namespace appupdate
