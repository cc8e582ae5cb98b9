#pragma once
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/l10n/app_locale.h"

namespace qevkit {

// `language.json` in the support folder: the language the user chose,
// shared by every program built on the kit. Holds a language id or
// "system" (follow the computer's preferred languages). An unreadable file
// is reported with its reason and never overwritten.
class SharedLanguage {
public:
    static constexpr int version = 1;
    static constexpr std::size_t maxBytes = 65'536;
    static constexpr const char* fileName = "language.json";

    struct Reading {
        enum class Kind { unreadable, language, absent, matchesThisMac };
        Kind kind = Kind::absent;
        std::string reason;                // for unreadable: localised, ready to show
        AppLocale locale = AppLocale::en;  // for language

        static Reading unreadable(std::string why) { return {Kind::unreadable, std::move(why), AppLocale::en}; }
        static Reading ofLanguage(AppLocale l) { return {Kind::language, {}, l}; }
        static Reading absent() { return {}; }
        static Reading matchesThisMac() { return {Kind::matchesThisMac, {}, AppLocale::en}; }
        bool operator==(const Reading&) const = default;
    };

    struct WriteError {
        enum class Kind {
            refusedUnreadable,  // the existing file is unreadable and was left alone; text is its reason
            io,                 // building or writing the file failed; text is the system's reason
        };
        Kind kind;
        std::string text;
        bool operator==(const WriteError&) const = default;
    };

    explicit SharedLanguage(std::string path);
    static SharedLanguage inSupportFolder(const std::string& supportFolder);

    const std::string& path() const { return path_; }

    Reading read() const;
    // Writes the language, or "system" for none.
    std::expected<void, WriteError> save(std::optional<AppLocale> locale) const;
    // The language when the file names one.
    std::optional<AppLocale> explicitChoice() const;
    // The stored language, else the first of `preferred` that maps onto a
    // supported language, else English.
    AppLocale resolvedLocale(const std::vector<std::string>& preferred) const;

private:
    std::string path_;
};

}  // namespace qevkit
