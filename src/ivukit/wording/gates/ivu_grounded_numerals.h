#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"

namespace ivukit {

// A line's numbers against the numbers a fact sheet grounds.
namespace IvuGroundedNumerals {

// The numbers neither the sheet nor the further tokens ground.
std::vector<std::string> ungrounded(std::string_view line, const IvuFactSheet& facts,
                                    const std::set<std::string>& also = {});
bool isGrounded(std::string_view line, const IvuFactSheet& facts, const std::set<std::string>& also = {});

}  // namespace IvuGroundedNumerals

}  // namespace ivukit
