#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ivukit/personas/narration/ivu_plain_renderer.h"

namespace ivukit {

// One notification worth saying aloud.
struct IvuDrop {
    std::string key;  // taken at most once while remembered
    std::optional<std::string> project;
    std::optional<std::string> severity;
    std::optional<bool> reviewed;
    bool partial = false;
    std::optional<std::string> headline;
    std::optional<IvuPlainFacts> plain;

    static constexpr std::array<std::string_view, 4> belowHighSeverities{"MED", "MEDIUM", "LOW", "INFO"};
    // An unreviewed project, no severity, or one above medium.
    bool speaksNow() const;
    bool operator==(const IvuDrop&) const = default;
};

// What a notification line is about.
struct IvuNotifyUtterance {
    enum class Kind { one, summary, overflow };
    Kind kind = Kind::overflow;
    std::vector<IvuDrop> drops;  // one: a single drop; summary: in arrival order
    bool operator==(const IvuNotifyUtterance&) const = default;
};

}  // namespace ivukit
