#pragma once
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "appupdate/updater/trust/update_url.h"

namespace appupdate {

// Why an offered update is refused before anything is downloaded.
struct EnclosureRefusal {
    enum class Kind {
        notAnUpgrade,
        insecureTransport,
        unsupportedPayload,
        foreignHost,
        needsNewerSystem,
        missingSignature
    };
    Kind kind;
    std::string first;   // remote text, scheme, extension, host or minimum version
    std::string second;  // current text (notAnUpgrade)
    bool operator==(const EnclosureRefusal&) const = default;
};

struct OfferedUpdate {
    std::string remoteVersion;
    std::string remoteBuild;
    std::string currentVersion;
    std::string currentBuild;
    std::string enclosureUrl;
    std::string edSignature;
    std::string feedHost;
    std::optional<std::string> minimumSystemVersion;
    std::string systemVersion;
};

// The rule book of what may be taken: versions, secure addresses, payload
// type, host and system version. Pure.
namespace UpdatePolicy {

// The one payload the updater installs: a gzip tarball.
const std::set<std::string>& installablePathExtensions();

// -1, 0 or 1; dotted pieces read as integers, anything else 0.
int compareVersions(std::string_view a, std::string_view b);
bool isUpgrade(std::string_view remoteVersion, std::string_view remoteBuild, std::string_view currentVersion,
               std::string_view currentBuild);
bool isSecure(std::string_view url);
bool isSecure(const UpdateUrl& url);

std::expected<void, EnclosureRefusal> admit(const OfferedUpdate& offer);

}  // namespace UpdatePolicy

}  // namespace appupdate
