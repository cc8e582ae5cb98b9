#pragma once
#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// One JSON value of a review record as the record reader sees it, over
// either parser: simdjson's document for speed, nlohmann's for what simdjson
// refuses. Both answer alike: a member named twice reads as its last value
// (nlohmann keeps the last), and a whole number above the signed 64-bit
// range is told apart from the rest.
namespace qevkit::RecordJson {

enum class Number { none, integer, largeUnsigned, floating };

class NlohmannNode {
public:
    explicit NlohmannNode(const nlohmann::json& value) : value_(&value) {}

    bool isObject() const { return value_->is_object(); }
    bool isArray() const { return value_->is_array(); }
    bool isString() const { return value_->is_string(); }
    bool isBool() const { return value_->is_boolean(); }
    std::string_view text() const { return value_->get_ref<const std::string&>(); }
    bool boolean() const { return value_->get<bool>(); }

    Number number() const {
        if (value_->is_number_unsigned())
            return value_->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX) ? Number::largeUnsigned
                                                                                        : Number::integer;
        if (value_->is_number_integer()) return Number::integer;
        if (value_->is_number_float()) return Number::floating;
        return Number::none;
    }
    std::int64_t integer() const { return value_->get<std::int64_t>(); }
    double asDouble() const { return value_->get<double>(); }

    std::optional<NlohmannNode> member(std::string_view key) const {
        if (!value_->is_object()) return std::nullopt;
        auto it = value_->find(key);
        if (it == value_->end()) return std::nullopt;
        return NlohmannNode(*it);
    }
    std::size_t size() const { return value_->size(); }
    template <class F>
    void forEachElement(F&& f) const {
        for (const auto& element : *value_) f(NlohmannNode(element));
    }
    // Each member once, in order of name.
    template <class F>
    void forEachMember(F&& f) const {
        for (const auto& [name, value] : value_->items()) f(std::string_view(name), NlohmannNode(value));
    }
    // Each member as the object holds it: a reader that keeps the last of
    // each name reads what member() gives.
    template <class F>
    void forEachField(F&& f) const {
        forEachMember(f);
    }

private:
    const nlohmann::json* value_;
};

class SimdNode {
public:
    explicit SimdNode(simdjson::dom::element value) : value_(value) {}

    bool isObject() const { return value_.is_object(); }
    bool isArray() const { return value_.is_array(); }
    bool isString() const { return value_.is_string(); }
    bool isBool() const { return value_.is_bool(); }
    std::string_view text() const { return value_.get_string().value_unsafe(); }
    bool boolean() const { return value_.get_bool().value_unsafe(); }

    Number number() const {
        switch (value_.type()) {
            case simdjson::dom::element_type::INT64: return Number::integer;
            // Only a whole number past the signed range is kept unsigned.
            case simdjson::dom::element_type::UINT64: return Number::largeUnsigned;
            case simdjson::dom::element_type::DOUBLE: return Number::floating;
            default: return Number::none;
        }
    }
    std::int64_t integer() const { return value_.get_int64().value_unsafe(); }
    double asDouble() const { return value_.get_double().value_unsafe(); }

    std::optional<SimdNode> member(std::string_view key) const {
        simdjson::dom::object object;
        if (value_.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
        std::optional<SimdNode> last;
        for (auto field : object)
            if (field.key == key) last = SimdNode(field.value);
        return last;
    }
    std::size_t size() const {
        simdjson::dom::array array;
        return value_.get_array().get(array) == simdjson::SUCCESS ? array.size() : 0;
    }
    template <class F>
    void forEachElement(F&& f) const {
        simdjson::dom::array array;
        if (value_.get_array().get(array) != simdjson::SUCCESS) return;
        for (auto element : array) f(SimdNode(element));
    }
    template <class F>
    void forEachField(F&& f) const {
        simdjson::dom::object object;
        if (value_.get_object().get(object) != simdjson::SUCCESS) return;
        for (auto field : object) f(field.key, SimdNode(field.value));
    }
    template <class F>
    void forEachMember(F&& f) const {
        simdjson::dom::object object;
        if (value_.get_object().get(object) != simdjson::SUCCESS) return;
        std::vector<std::pair<std::string_view, simdjson::dom::element>> fields;
        for (auto field : object) fields.emplace_back(field.key, field.value);
        std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (i + 1 == fields.size() || fields[i + 1].first != fields[i].first)
                f(fields[i].first, SimdNode(fields[i].second));
    }

private:
    simdjson::dom::element value_;
};

}  // namespace qevkit::RecordJson
