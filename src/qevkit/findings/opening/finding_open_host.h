#pragma once
#include <optional>
#include <string>

namespace qevkit {

// The application the kit runs in, named inside the gate's sentences: this
// application, or the sibling review-pipeline application that shares the
// kit.
namespace FindingOpenHost {

// The sibling's application id.
inline constexpr const char* kQevPipelineAppId = "com.marquent.qevpipeline";

// With an application id, whether it is the sibling's; without one, whether
// the executable's name, lower-cased, is "qevpipeline".
bool isQevPipeline(const std::optional<std::string>& appId, const std::string& executable);

// "QEV Pipeline" for the sibling, "Vantorel" otherwise.
std::string name(const std::optional<std::string>& appId, const std::string& executable);

}  // namespace FindingOpenHost

}  // namespace qevkit
