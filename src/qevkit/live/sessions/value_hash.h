#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qevkit::ValueHash {

// Folds the fields of a value into one hash, in declaration order: a list
// adds its length then its elements, an optional a presence mark then its value.
class Builder {
public:
    template <class T>
    Builder& add(const T& value) {
        mix(std::hash<T>{}(value));
        return *this;
    }
    template <class T>
    Builder& add(const std::optional<T>& value) {
        mix(value ? 1u : 0u);
        if (value) add(*value);
        return *this;
    }
    template <class T>
    Builder& add(const std::vector<T>& values) {
        mix(values.size());
        for (const auto& v : values) add(v);
        return *this;
    }
    template <class C, class D>
    Builder& add(const std::chrono::time_point<C, D>& t) {
        mix(std::hash<typename D::rep>{}(t.time_since_epoch().count()));
        return *this;
    }
    std::size_t value() const { return h_; }

private:
    void mix(std::size_t v) { h_ ^= v + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2); }
    std::size_t h_ = 0;
};

}  // namespace qevkit::ValueHash
