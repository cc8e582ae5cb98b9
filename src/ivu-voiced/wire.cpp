#include "wire.h"

#include <nlohmann/json.hpp>

namespace ivuvoiced {

std::string base64(const std::uint8_t* data, std::size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const std::uint32_t n = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    if (i < size) {
        std::uint32_t n = std::uint32_t{data[i]} << 16;
        if (i + 1 < size) n |= std::uint32_t{data[i + 1]} << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string chunkLine(const std::string& id, const std::vector<std::int16_t>& samples, int sampleRate) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (const std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    nlohmann::json event = {
        {"event", "chunk"}, {"id", id}, {"pcm_s16le", base64(bytes.data(), bytes.size())}, {"sr", sampleRate}};
    return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string endLine(const std::string& event, const std::string& id, const std::string& code) {
    nlohmann::json line = {{"event", event}, {"id", id}};
    if (!code.empty()) line["code"] = code;
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string helloLine(const std::vector<std::string>& voices, const std::string& modelError) {
    nlohmann::json line = {{"event", "hello"}, {"voices", voices}};
    if (!modelError.empty()) line["model_error"] = modelError;
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ivuvoiced
