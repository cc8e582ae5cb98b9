/*
 * Decodes a server-sent event stream into text pieces. feed hands bytes to the line splitter, and
 * each complete line goes through line. line keeps only "data:" lines, stops at "[DONE]" and
 * passes the other payloads to delta. done_ is the one flag that every ending path sets.
 */
#include "ivuoutbound/providers/engines/zephra_ai_event_stream.h"

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/bounded_json.h"

namespace ivuoutbound {

ZephraAIEventStream::ZephraAIEventStream(ZephraAIEndpoint::Shape shape, Pieces pieces)
    : shape_(shape), pieces_(std::move(pieces)) {}

bool ZephraAIEventStream::feed(std::string_view bytes) {
    // Once the stream is done, bytes are dropped without being split.
    if (done_) return false;
    // The callback returns false as soon as a line has set done_. A false from the splitter
    // itself, such as at an over-long line, also marks the stream done.
    if (!lines_.feed(bytes, [this](std::string_view text) {
            line(text);
            return !done_;
        }))
        done_ = true;
    return !done_;
}

void ZephraAIEventStream::finish() {
    if (!done_) lines_.finish([this](std::string_view text) {
        line(text);
        return !done_;
    });
    done_ = true;
}

void ZephraAIEventStream::line(std::string_view text) {
    // Lines not starting with "data:", such as other fields, comments or blank lines, are ignored.
    if (!text.starts_with("data:")) return;
    // Five is the length of "data:". Spaces and tabs are trimmed from both ends, so "data: [DONE]"
    // matches.
    const auto payload = qevkit::trimmedOf(text.substr(5), qevkit::kSpacesAndTabs);
    if (payload == "[DONE]") {
        done_ = true;
        return;
    }
    if (auto piece = delta(payload, shape_)) {
        // A consumer returning false ends the stream just as "[DONE]" does.
        if (!pieces_(*piece)) done_ = true;
    }
}

std::optional<std::string> ZephraAIEventStream::delta(std::string_view payload, ZephraAIEndpoint::Shape shape) {
    // A payload that does not parse, or is not an object, gives no piece.
    const auto json = qevkit::BoundedJson::parse(payload);
    if (!json.is_object()) return std::nullopt;
    // In the messages shape only content_block_delta events carry text, in delta.text;
    // {"type":"content_block_delta","delta":{"text":"Hi"}} gives "Hi".
    if (shape == ZephraAIEndpoint::Shape::anthropicMessages) {
        const auto type = json.find("type");
        if (type == json.end() || !type->is_string() || type->get<std::string>() != "content_block_delta") {
            return std::nullopt;
        }
        const auto delta = json.find("delta");
        if (delta == json.end() || !delta->is_object()) return std::nullopt;
        const auto text = delta->find("text");
        if (text == delta->end() || !text->is_string()) return std::nullopt;
        return text->get<std::string>();
    }
    // The OpenAI shape reads choices[0].delta.content. A content that is missing or not a string,
    // as in an event carrying only a role, gives no piece.
    const auto choices = json.find("choices");
    if (choices == json.end() || !choices->is_array() || choices->empty() || !(*choices)[0].is_object()) {
        return std::nullopt;
    }
    const auto& first = (*choices)[0];
    const auto delta = first.find("delta");
    if (delta == first.end() || !delta->is_object()) return std::nullopt;
    const auto content = delta->find("content");
    if (content == delta->end() || !content->is_string()) return std::nullopt;
    return content->get<std::string>();
}

}  // namespace ivuoutbound
