#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/radar/index/radar_index.h"
#include "qevkit/radar/rows/radar_outcome.h"

namespace qevkit {

// A source the radar reads into its index: one adapter id, one or more roots,
// each replaced whole per run. Source problems become outcomes; only the
// index's errors are thrown.
class RadarAdapter {
public:
    virtual ~RadarAdapter() = default;
    virtual std::string adapterID() const = 0;
    virtual RadarIngestReport ingest(RadarIndex& index, TimePoint now) const = 0;
};

namespace RadarFingerprint {
// SHA-256 over each part followed by the byte 0x1F, in lowercase hex.
std::string of(const std::vector<std::string>& parts);
}  // namespace RadarFingerprint

// What every adapter shares. `home` is the user's home folder: paths in it
// are written with "~".
namespace RadarAdapterSupport {

inline constexpr std::size_t maxBodyCharacters = 4000;

// Home prefix and secrets redacted, then cut to `limit` characters.
std::string projection(std::string_view text, std::size_t limit, const std::string& home);
std::string digest(std::string_view bytes);
// SHA-256 of "<adapter>|<pointer>|row".
std::string rowID(std::string_view adapter, std::string_view pointer);
// "<size>|<seconds>.<nanoseconds>" of the path itself (a link not followed).
std::optional<std::string> stamp(const std::string& path);
std::optional<TimePoint> modified(const std::string& path);
// Whether the folder may be read; otherwise the outcome that ends the run.
std::optional<RadarIngestOutcome> folderRefusal(const std::string& folder, const ProjectDiscovery& fs,
                                                const std::string& home);
std::optional<RadarIngestReport> skipIfUnchanged(const std::string& adapter, const std::string& rootID,
                                                 const std::optional<std::string>& fingerprint,
                                                 const RadarIndex& index);
RadarIngestReport record(const std::string& adapter, const std::string& rootID, const std::vector<RadarRow>& rows,
                         const RadarIngestOutcome& outcome, RadarIndex& index, TimePoint now,
                         const std::optional<std::string>& fingerprint);
// The run of a folder that is refused, unreadable or absent (the absent one
// skipped while it stays absent).
RadarIngestReport recordFolderRefusal(const std::string& adapter, const std::string& rootID,
                                      const RadarIngestOutcome& refusal, RadarIndex& index, TimePoint now);
// Bytes as UTF-8 with ill-formed sequences replaced.
std::string utf8(std::string_view bytes);

}  // namespace RadarAdapterSupport

}  // namespace qevkit
