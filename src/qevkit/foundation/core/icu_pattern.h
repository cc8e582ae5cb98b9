#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace qevkit {

// One compiled ICU regular expression, shared read-only between threads
// (each use makes its own matcher). A pattern that does not compile never
// matches and replaces nothing.
class IcuPattern {
public:
    enum class Case { sensitive, insensitive };

    explicit IcuPattern(std::string_view pattern, Case letterCase = Case::sensitive);
    ~IcuPattern();
    IcuPattern(const IcuPattern&) = delete;
    IcuPattern& operator=(const IcuPattern&) = delete;

    bool valid() const { return pattern_ != nullptr; }
    // Whether the pattern matches anywhere in `text`; none when it did not
    // compile or matching failed.
    std::optional<bool> foundIn(std::string_view text) const;
    // The text of `group` in the first match; none without a match or when
    // the group took no part in it.
    std::optional<std::string> firstGroup(std::string_view text, int group) const;
    // Every match replaced; `$1` in the replacement names a group.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace qevkit
