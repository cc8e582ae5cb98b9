#pragma once
#include <array>
#include <string_view>

namespace qevkit {

// The words and phrases that tell a reader all is well: the plain floor
// keeps them off a review with findings, and the assistant's honesty gate
// refuses them where they would not be true.
inline constexpr std::array<std::string_view, 20> kReassurancePhrases{"clean",
                                                                      "clear",
                                                                      "all good",
                                                                      "fine",
                                                                      "healthy",
                                                                      "green",
                                                                      "safe",
                                                                      "passed",
                                                                      "ok",
                                                                      "okay",
                                                                      "no issues",
                                                                      "no issue",
                                                                      "no problems",
                                                                      "no problem",
                                                                      "nothing to worry",
                                                                      "nothing to see",
                                                                      "nothing to report",
                                                                      "all set",
                                                                      "nothing serious",
                                                                      "no risk"};

}  // namespace qevkit
