#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/json_members.h"

namespace qevkit {

// Strict reading of one team cloud reply: every required member read
// through it, and `ok` false as soon as one is missing, null or of another
// type. Optional members may be missing or null; another type spoils the
// reply as well.
class TeamJsonReply {
public:
    explicit TeamJsonReply(const nlohmann::json& json) : json_(json), ok_(json.is_object()) {}

    std::string text(const char* key) { return required(JsonMembers::text(json_, key)); }
    std::int64_t integer(const char* key) { return required(JsonMembers::integer(json_, key)); }
    bool flag(const char* key) { return required(JsonMembers::flag(json_, key)); }
    std::optional<std::string> optionalText(const char* key) { return optional(key, JsonMembers::text(json_, key)); }
    std::optional<std::int64_t> optionalInteger(const char* key) {
        return optional(key, JsonMembers::integer(json_, key));
    }
    std::optional<bool> optionalFlag(const char* key) { return optional(key, JsonMembers::flag(json_, key)); }
    // The member when it is an object or array of that kind.
    const nlohmann::json& member(const char* key, nlohmann::json::value_t kind) {
        static const nlohmann::json empty;
        if (!ok_) return empty;
        const auto it = json_.find(key);
        if (it == json_.end() || it->type() != kind) {
            ok_ = false;
            return empty;
        }
        return *it;
    }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

private:
    template <typename T>
    T required(std::optional<T> value) {
        if (!value) ok_ = false;
        return value.value_or(T{});
    }
    template <typename T>
    std::optional<T> optional(const char* key, std::optional<T> value) {
        if (value || !json_.is_object()) return value;
        const auto it = json_.find(key);
        if (it != json_.end() && !it->is_null()) ok_ = false;
        return std::nullopt;
    }

    const nlohmann::json& json_;
    bool ok_;
};

}  // namespace qevkit
