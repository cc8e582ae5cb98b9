#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qevkit::EnglishFloor {

struct Entry {
    const char* key;
    const char* text;
};

// Lets a table be probed with a string_view key without building a string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using Table = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

// Every English text compiled into the program, in file order.
std::span<const Entry> entries();

// Key -> English text. Built once, sized in advance, never changed; read
// without a lock. A key listed twice keeps its first text (a test guards
// against duplicates).
const Table& table();

}  // namespace qevkit::EnglishFloor
