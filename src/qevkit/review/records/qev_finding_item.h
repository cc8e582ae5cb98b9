#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/l10n/app_locale.h"

namespace qevkit {

// One finding of one reviewer seat, as the review worker wrote it.
// severity to line are fixed once built; the rest may be filled in later.
struct QevFindingItem {
    std::string severity;  // judged by QevSeverityLadder
    std::string title;
    std::string detail;
    std::optional<std::string> file;
    std::optional<std::int64_t> line;
    std::optional<std::string> domain;  // a QevAnalysisDomain raw value
    std::optional<std::string> evidence;
    std::optional<std::string> fingerprint;
    std::optional<std::string> disproof;
    std::optional<std::string> readerTitle;     // the title in readerLanguage
    std::optional<std::string> readerLanguage;  // an application language id
    std::optional<std::string> issueFingerprint;
    std::optional<std::string> fix;

    bool operator==(const QevFindingItem&) const = default;

    // "<severity>-<title>-<file or empty>-<line or 0>": findings that agree
    // on those four share an id.
    std::string id() const;
    // readerTitle when it is written in exactly this language id, else title.
    const std::string& displayTitle(std::string_view localeId) const;
    const std::string& displayTitle(AppLocale locale) const { return displayTitle(rawValue(locale)); }
};

}  // namespace qevkit
