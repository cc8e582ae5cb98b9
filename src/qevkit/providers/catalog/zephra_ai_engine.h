#pragma once
#include <string_view>

namespace qevkit::ZephraAIEngine {

// A model id as a provider or local server names it: a letter or digit, then
// up to 127 letters, digits or . _ : / @ + - (1 to 128 characters), never an
// address ("://"). Tested as given, without trimming; a trailing line break
// is refused like any other white space.
bool isPlainModelID(std::string_view id);

}  // namespace qevkit::ZephraAIEngine
