#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ivukit {

// The empty chat's words: the greeting by the hour and the seed questions.
namespace IvuChatSeeds {

struct Group {
    std::string title;
    std::vector<std::string> prompts;
    bool operator==(const Group&) const = default;
};

// Late before 5 and from 22, morning to 11, afternoon to 16, evening to 21.
std::string greeting(int hour);
// The three questions about the whole fleet.
std::vector<std::string> fleet();
Group fleetGroup();
// The group about the project the conversation is about; none without one.
std::optional<Group> about(const std::optional<std::string>& projectName);

}  // namespace IvuChatSeeds

}  // namespace ivukit
