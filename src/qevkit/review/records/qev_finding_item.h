#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/l10n/app_locale.h"
#include "qevkit/review/records/qev_finding_line.h"
#include "qevkit/review/records/qev_optional_text.h"
#include "qevkit/review/records/qev_shared_text.h"

namespace qevkit {

// One finding of one reviewer seat, as the review worker wrote it.
// severity to line are fixed once built; the rest may be filled in later.
struct QevFindingItem {
    QevSharedText severity;  // judged by QevSeverityLadder
    QevSharedText title;     // the same finding recurs across a project's reviews
    QevSharedText detail;    // one pointer wide: empty while the bodies are left out
    QevOptionalText file;
    QevFindingLine line;
    QevOptionalText domain;  // a QevAnalysisDomain raw value
    QevOptionalText evidence;
    QevOptionalText fingerprint;
    QevOptionalText disproof;
    QevOptionalText readerTitle;     // the title in readerLanguage
    QevOptionalText readerLanguage;  // an application language id
    QevOptionalText issueFingerprint;
    QevOptionalText fix;

    bool operator==(const QevFindingItem&) const = default;

    // "<severity>-<title>-<file or empty>-<line or 0>": findings that agree
    // on those four share an id.
    std::string id() const;
    // readerTitle when it is written in exactly this language id, else title.
    const std::string& displayTitle(std::string_view localeId) const;
    const std::string& displayTitle(AppLocale locale) const { return displayTitle(rawValue(locale)); }
};

}  // namespace qevkit
