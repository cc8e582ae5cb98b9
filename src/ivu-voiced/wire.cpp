/*
 * Builds the single-line JSON events the sidecar writes: audio chunks as base64 of little-endian
 * 16-bit samples, end events with an optional code, and hello with the voice list.
 */
#include "wire.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/base64.h"

namespace ivuvoiced {

std::string chunkLine(const std::string& id, const std::vector<std::int16_t>& samples, int sampleRate) {
    std::string bytes;
    bytes.reserve(samples.size() * 2);
    for (const std::int16_t s : samples) {
        // Each sample is split low byte first. For example, -2 becomes 0xFFFE and is written as FE
        // then FF.
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    nlohmann::json event = {
        {"event", "chunk"}, {"id", id}, {"pcm_s16le", qevkit::Base64::encode(bytes)}, {"sr", sampleRate}};
    // With the replace handler, invalid UTF-8 in the id turns into U+FFFD instead of making dump
    // throw.
    return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string endLine(const std::string& event, const std::string& id, const std::string& code) {
    nlohmann::json line = {{"event", event}, {"id", id}};
    // "done" and "cancelled" are written without a code member.
    if (!code.empty()) line["code"] = code;
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string helloLine(const std::vector<std::string>& voices, const std::string& modelError) {
    nlohmann::json line = {{"event", "hello"}, {"voices", voices}};
    if (!modelError.empty()) line["model_error"] = modelError;
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ivuvoiced
