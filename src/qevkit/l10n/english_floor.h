#pragma once
#include <span>
#include <string>
#include <unordered_map>

namespace qevkit::EnglishFloor {

struct Entry {
    const char* key;
    const char* text;
};

// Every English text compiled into the program, in file order.
std::span<const Entry> entries();

// Key -> English text. Built once; a key listed twice keeps its first text
// (a test guards against duplicates).
const std::unordered_map<std::string, std::string>& table();

}  // namespace qevkit::EnglishFloor
