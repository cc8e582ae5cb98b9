/*
 * Typed reads over any Defaults, each going through value() and giving none when the key is
 * missing or holds another JSON type, and a map-backed store behind one mutex.
 */
#include "qevkit/foundation/core/defaults.h"

namespace qevkit {

std::optional<std::string> Defaults::string(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> Defaults::boolean(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

// Integers and floating numbers both read as double; a boolean is not a number here.
std::optional<double> Defaults::number(const std::string& key) const {
    auto v = value(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

// Returns a copy, so the caller holds nothing inside the map once the lock is released.
std::optional<nlohmann::json> InMemoryDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// An existing key is replaced; removing an absent key does nothing.
void InMemoryDefaults::set(const std::string& key, const nlohmann::json& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
}

void InMemoryDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

}  // namespace qevkit
