#pragma once
#include "qevkit/foundation/design/color_token.h"

namespace ivukitui {

// The assistant sheet is dark whatever the appearance: a token's dark value
// in both.
inline qevkit::ColorToken ivuNight(const qevkit::ColorToken& token) { return {token.dark, token.dark}; }

}  // namespace ivukitui
