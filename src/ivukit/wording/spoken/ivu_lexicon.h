#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ivukit {

// How a line is pronounced: the maker's brand words respelled for the
// speech engine, and the assistant's name replaced by its spoken form when
// the user gave one. One instance per voice; safe from any thread.
class IvuLexicon {
public:
    struct Token {
        std::string id;
        std::string source;  // a pattern fragment matching the written word
        std::string say;
        bool operator==(const Token&) const = default;
    };
    static const std::vector<Token>& tokens();

    std::string spoken(std::string_view text) const;
    // A blank spoken form, or one equal to the written name, clears it.
    void setAssistantSaid(std::string written, const std::optional<std::string>& say);
    std::string respellingTheAssistant(std::string_view text) const;

private:
    mutable std::mutex saidLock_;
    std::optional<std::pair<std::string, std::string>> assistantSaid_;
};

}  // namespace ivukit
