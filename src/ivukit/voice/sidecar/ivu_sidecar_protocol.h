#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ivukit/wording/spoken/ivu_unavailable.h"

namespace ivukit {

// What passes between the speech output and the voice sidecar: one compact
// JSON object per LF-ended line, requests with sorted keys and "v": 1.
namespace IvuSidecarProtocol {

inline constexpr double kDefaultSampleRate = 24000;

std::string helloRequest();
std::string speakRequest(const std::string& id, const std::string& locale, double speed, const std::string& text,
                         const std::string& voice);
std::string cancelRequest(const std::string& id);

struct Hello {
    std::vector<std::string> voices;  // empty when missing or not all strings
    std::string modelError;           // not empty: the model failed to load
};
struct Chunk {
    std::string id;
    std::optional<std::string> pcmBase64;  // none when missing or not a string
    double sampleRate = kDefaultSampleRate;
};
struct Done {
    std::string id;
};
struct Cancelled {
    std::string id;
};
struct Error {
    std::string id;
    std::optional<std::string> code;  // none when missing or not a string
};
using Event = std::variant<Hello, Chunk, Done, Cancelled, Error>;

// None for a line that is not a JSON object with a string "event" of one of
// the five kinds. Events other than hello need a string "id".
std::optional<Event> parseEvent(std::string_view line);

// Signed little-endian 16-bit samples; an odd last byte is dropped. None
// when the text is not strict base64.
std::optional<std::vector<std::int16_t>> samples(std::string_view pcmBase64);
std::vector<std::int16_t> samplesOfBytes(std::string_view bytes);

// How an "error" event's code is reported.
struct ErrorReading {
    std::optional<IvuUnavailable> unavailable;  // set: the voice cannot speak
    std::string sidecarCode;                    // otherwise: the code as given
};
ErrorReading readError(const std::optional<std::string>& code);

}  // namespace IvuSidecarProtocol
}  // namespace ivukit
