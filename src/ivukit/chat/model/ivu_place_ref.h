#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace ivukit {

// A place in the code an answer names: a file name (never a folder path) and
// its line, when the digits could be read.
struct IvuPlaceRef {
    std::string file;
    std::optional<int> line;

    // "main.py:12", or the file alone when the line is unknown.
    std::string label() const { return line ? file + ":" + std::to_string(*line) : file; }
    bool operator==(const IvuPlaceRef&) const = default;
};

}  // namespace ivukit

template <>
struct std::hash<ivukit::IvuPlaceRef> {
    std::size_t operator()(const ivukit::IvuPlaceRef& place) const noexcept {
        const std::size_t h = std::hash<std::string>{}(place.file);
        return h ^ (std::hash<int>{}(place.line.value_or(-1)) + 0x9e3779b9 + (h << 6) + (h >> 2));
    }
};
