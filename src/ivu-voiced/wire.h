#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ivuvoiced {

// One "chunk" event line (without its LF): the samples little-endian.
std::string chunkLine(const std::string& id, const std::vector<std::int16_t>& samples, int sampleRate);
// An event line of "done", "cancelled" or "error" (code only for errors).
std::string endLine(const std::string& event, const std::string& id, const std::string& code = {});
std::string helloLine(const std::vector<std::string>& voices, const std::string& modelError);

}  // namespace ivuvoiced
