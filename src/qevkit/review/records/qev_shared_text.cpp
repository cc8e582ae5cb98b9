/*
 * Supplies the shared empty string that str() returns for a text with no block, and writes texts
 * to JSON and streams as plain strings, reading them back the same way.
 */
#include "qevkit/review/records/qev_shared_text.h"

#include <ostream>

#include <nlohmann/json.hpp>

namespace qevkit {

const std::string& QevSharedText::empty_() {
    static const std::string none;
    return none;
}

void to_json(nlohmann::json& json, const QevSharedText& text) { json = text.str(); }

void from_json(const nlohmann::json& json, QevSharedText& text) { text = json.get<std::string>(); }

std::ostream& operator<<(std::ostream& out, const QevSharedText& text) { return out << text.str(); }

}  // namespace qevkit
