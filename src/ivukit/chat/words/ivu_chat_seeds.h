#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ivukit/brain/session/ivu_ask_context.h"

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
// The group about the project the conversation is on: a finding's project
// for a finding (the finding itself unnamed), none for the fleet or no
// subject. The name goes in as it stands, even an empty one.
std::optional<Group> about(const std::optional<IvuAskContext>& context);

}  // namespace IvuChatSeeds

}  // namespace ivukit
