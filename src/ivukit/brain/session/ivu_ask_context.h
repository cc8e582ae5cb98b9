#pragma once
#include <optional>
#include <string>
#include <variant>

namespace ivukit {

// What a conversation is opened on: the whole fleet, one project or one
// finding, with the question offered in the composer and the line that
// names the subject.
struct IvuAskContext {
    struct Project {
        std::string name;
        bool operator==(const Project&) const = default;
    };
    struct Finding {
        std::string project;
        std::string severity;
        std::string title;
        bool operator==(const Finding&) const = default;
    };
    struct Fleet {
        bool operator==(const Fleet&) const = default;
    };
    using Subject = std::variant<Project, Finding, Fleet>;

    Subject subject = Fleet{};
    std::string draft;
    std::string label;
    bool operator==(const IvuAskContext&) const = default;

    // Worded in the current language. The fleet: every project.
    static IvuAskContext fleet();
    // One project; with its state word as the screens show it (even an
    // empty one) the draft asks about that state.
    static IvuAskContext project(const std::string& name, const std::optional<std::string>& stateWord);
    // One finding: the subject keeps the whole title, the draft a title cut
    // to 90 characters, the label none of it.
    static IvuAskContext finding(const std::string& project, const std::string& severity, const std::string& title);
};

}  // namespace ivukit
