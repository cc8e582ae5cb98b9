#pragma once
#include <QString>
#include <map>
#include <string>
#include <string_view>

namespace qevkitui {

// The localised text of `key`, as the kit's widgets show it.
QString localized(std::string_view key);
// The same with its placeholders filled from `args`.
QString localized(std::string_view key, const std::map<std::string, std::string>& args);
// Kit and model texts are UTF-8; widgets take QString.
inline QString qtext(const std::string& text) { return QString::fromStdString(text); }

}  // namespace qevkitui
