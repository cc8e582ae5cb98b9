/*
 * Builds the requests sent to the voice sidecar and reads its event lines. Requests are compact
 * JSON with sorted keys; events are checked for UTF-8 and parsed with a bound before any member is
 * read. Audio arrives as base64 text that samples turns into 16-bit samples, and readError sorts
 * error codes into unavailable voices and plain codes.
 */
#include "ivukit/voice/sidecar/ivu_sidecar_protocol.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/utf8_repair.h"
#include "qevkit/foundation/core/utf8_valid.h"

namespace ivukit::IvuSidecarProtocol {
namespace {

using SidecarJson = nlohmann::json;  // an object map: dumps its keys sorted

// Every string of a request is repaired to UTF-8 first: the writer refuses
// broken bytes, and a request the sidecar cannot read gets no answer to wait for.
std::string compactRequest(const SidecarJson& request) { return request.dump(); }

// None for a missing member or a non-string value.
std::optional<std::string> sidecarStringMember(const SidecarJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

// Produces {"op":"hello","v":1}.
std::string helloRequest() { return compactRequest({{"op", "hello"}, {"v", 1}}); }

std::string speakRequest(const std::string& id, const std::string& locale, double speed, const std::string& text,
                         const std::string& voice) {
    // Each string from the caller is repaired first; speed goes out as a JSON number.
    return compactRequest({{"id", qevkit::repairedUtf8(id)},
                           {"locale", qevkit::repairedUtf8(locale)},
                           {"op", "speak"},
                           {"speed", speed},
                           {"text", qevkit::repairedUtf8(text)},
                           {"v", 1},
                           {"voice", qevkit::repairedUtf8(voice)}});
}

std::string cancelRequest(const std::string& id) {
    return compactRequest({{"id", qevkit::repairedUtf8(id)}, {"op", "cancel"}, {"v", 1}});
}

std::optional<Event> parseEvent(std::string_view line) {
    // Broken bytes are refused before any parsing.
    if (line.empty() || !qevkit::isValidUtf8(line)) return std::nullopt;
    const SidecarJson object = qevkit::BoundedJson::parse(line);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    const std::optional<std::string> kind = sidecarStringMember(object, "event");
    if (!kind) return std::nullopt;
    if (*kind == "hello") {
        Hello hello;
        // All or nothing: one non-string voice empties the list. A missing model_error becomes the
        // empty string.
        if (const auto voices = object.find("voices"); voices != object.end() && voices->is_array()) {
            for (const SidecarJson& voice : *voices) {
                if (!voice.is_string()) {
                    hello.voices.clear();
                    break;
                }
                hello.voices.push_back(voice.get<std::string>());
            }
        }
        hello.modelError = sidecarStringMember(object, "model_error").value_or("");
        return hello;
    }
    const std::optional<std::string> id = sidecarStringMember(object, "id");
    if (!id) return std::nullopt;
    if (*kind == "chunk") {
        Chunk chunk{*id, sidecarStringMember(object, "pcm_s16le"), kDefaultSampleRate};
        // Any JSON number is taken, fractional or integer; a missing or non-numeric sr keeps
        // 24000.
        if (const auto sr = object.find("sr"); sr != object.end() && sr->is_number())
            chunk.sampleRate = sr->get<double>();
        return chunk;
    }
    if (*kind == "done") return Done{*id};
    if (*kind == "cancelled") return Cancelled{*id};
    if (*kind == "error") return Error{*id, sidecarStringMember(object, "code")};
    // A string id with an unknown event kind still gives none.
    return std::nullopt;
}

// Little-endian pairs: bytes 0x34 0x12 give 0x1234, which is 4660, and 0xFF 0xFF give -1 through
// the unsigned-to-signed cast. Five bytes give two samples, and the odd last byte is dropped.
std::vector<std::int16_t> samplesOfBytes(std::string_view bytes) {
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto lo = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    return out;
}

std::optional<std::vector<std::int16_t>> samples(std::string_view pcmBase64) {
    // Any decode failure makes the whole chunk none, not a partial result.
    const std::optional<std::string> bytes = qevkit::Base64::decodeStrict(pcmBase64);
    if (!bytes) return std::nullopt;
    return samplesOfBytes(*bytes);
}

ErrorReading readError(const std::optional<std::string>& code) {
    // A missing code reads as "unknown". Two codes mean no voice for the language and four mean
    // the voice is not installed; any other code is passed through as given, with no
    // unavailability set.
    if (!code) return {std::nullopt, "unknown"};
    if (*code == "no_voice_for_language" || *code == "voice_locale_mismatch")
        return {IvuUnavailable::of(IvuUnavailable::Kind::noVoiceForLanguage), {}};
    if (*code == "voice_unknown" || *code == "model_missing" || *code == "model_corrupt" ||
        *code == "model_load_failed")
        return {IvuUnavailable::of(IvuUnavailable::Kind::voiceNotInstalled), {}};
    return {std::nullopt, *code};
}

}  // namespace ivukit::IvuSidecarProtocol
