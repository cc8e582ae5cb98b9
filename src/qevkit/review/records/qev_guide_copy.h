#pragma once
#include <span>
#include <string>
#include <string_view>

namespace qevkit {

// The fixed texts of the review pipeline guide. The four headline texts are
// localised at every read; the pane bodies are constant English.
namespace QevGuideCopy {

std::string productName();
std::string triadLine();
std::string lawLine();
std::string headerBlurb();

extern const std::string_view whatItIs;
extern const std::string_view independence;
extern const std::string_view members;
extern const std::string_view scopes;
extern const std::string_view configFlow;
extern const std::string_view notThis;
extern const std::string_view realtime;
extern const std::string_view doctor;
extern const std::string_view demoDay;

struct Pane {
    std::string_view id;
    std::string_view title;
    std::string_view body;
};

// The nine panes in the guide's order.
std::span<const Pane> panes();

}  // namespace QevGuideCopy

}  // namespace qevkit
