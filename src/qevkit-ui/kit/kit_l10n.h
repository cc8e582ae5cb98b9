#pragma once
#include <QString>
#include <string_view>

namespace qevkitui {

// The localised text of `key`, as the kit's widgets show it.
QString localized(std::string_view key);

}  // namespace qevkitui
