#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ivukit {

// An address split into the parts the model gate looks at.
struct IvuEndpoint {
    std::string scheme;
    std::string host;
    std::optional<int> port;
    std::string path;
    // Reads "scheme://host[:port]/path" as libcurl, which sends the request,
    // reads it: the scheme as written, the host it connects to, only a port
    // the text names. None when libcurl refuses the text, or it names a user.
    static std::optional<IvuEndpoint> parse(std::string_view url);
    std::string text() const;
    bool operator==(const IvuEndpoint&) const = default;
};

// Which local model the assistant may ask and where: only allow-listed
// models that answer on this machine, only plain http to 127.0.0.1:11434.
namespace IvuModelGate {

enum class Refusal { cloudModel, freeModel, notAllowlisted, badEndpoint };

const std::vector<std::string>& defaultAllowlist();
inline constexpr std::string_view host = "127.0.0.1";
inline constexpr int port = 11434;
const IvuEndpoint& chatURL();

// None when the model may be asked.
std::optional<Refusal> check(std::string_view model, const std::vector<std::string>& allowlist);
std::optional<Refusal> checkEndpoint(const IvuEndpoint& endpoint);
std::optional<Refusal> checkEndpoint(std::string_view url);

}  // namespace IvuModelGate

// The local model server's contract: its three operations on the loopback
// port, and the pieces of a streamed chat answer.
namespace IvuLocalModelServer {

inline constexpr std::string_view chatPath = "/v1/chat/completions";
inline constexpr std::string_view tagsPath = "/api/tags";
inline constexpr std::string_view showPath = "/api/show";
inline constexpr int chatTimeoutSeconds = 60;
inline constexpr int listTimeoutSeconds = 5;

struct StreamLine {
    enum class Kind { piece, done, ignored };
    Kind kind = Kind::ignored;
    std::string piece;
    bool operator==(const StreamLine&) const = default;
};
// One line of the server-sent answer: a "data:" line's first choice's delta
// content, "[DONE]", or a line to ignore.
StreamLine readStreamLine(std::string_view line);

}  // namespace IvuLocalModelServer

}  // namespace ivukit
