#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

using qevkit::AppLocale;

// A line in two forms: as shown in the user's language and as its English
// floor, with the language of the shown form and, when it has one, its plain
// part. When both forms are equal the language is English, and a plain part
// equal to the line itself is dropped.
class IvuSaid {
public:
    struct Plain {
        std::string shown;
        std::string english;
        bool operator==(const Plain&) const = default;
    };

    explicit IvuSaid(std::string text);
    IvuSaid(std::string shown, std::string english, AppLocale locale, std::optional<Plain> plain = std::nullopt);

    const std::string& shown() const { return shown_; }
    const std::string& english() const { return english_; }
    AppLocale locale() const { return locale_; }
    const std::optional<Plain>& plain() const { return plain_; }
    bool isTranslated() const { return shown_ != english_; }
    // The plain part as a line of its own.
    std::optional<IvuSaid> plainFallback() const;

    bool operator==(const IvuSaid&) const = default;

    // A line from a catalogue key: placeholders filled from `args` and from
    // other lines (each form from the same form of the slot line).
    static IvuSaid catalogue(std::string_view key, const qevkit::L10nArgs& args,
                             const std::map<std::string, IvuSaid>& lines, const qevkit::L10n& l10n,
                             const qevkit::EnglishFloor::Table& floor);
    // The lines' forms joined; the language of the first translated line.
    static IvuSaid joined(const std::vector<IvuSaid>& lines, std::string_view separator);

private:
    std::string shown_;
    std::string english_;
    AppLocale locale_ = AppLocale::en;
    std::optional<Plain> plain_;
};

}  // namespace ivukit
