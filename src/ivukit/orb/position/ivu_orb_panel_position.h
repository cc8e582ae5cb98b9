#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/orb/placement/ivu_orb_geometry.h"
#include "ivukit/orb/placement/ivu_orb_placement.h"
#include "qevkit/foundation/core/clock.h"

namespace ivukit {

// The floating orb's window origin per screen arrangement, the last origin
// used anywhere and the chosen placement, in one small JSON file. Nothing is
// kept in memory: each load reads the file afresh, each change rewrites it.
class IvuOrbPanelPosition {
public:
    static constexpr std::size_t maxBytes = 1024 * 1024;
    static constexpr const char* fileName = "orb-position.json";

    using Point = IvuPoint;

    struct Stored {
        std::map<std::string, Point> byArrangement;
        std::optional<Point> last;
        std::optional<IvuOrbPlacement> mode;
        bool operator==(const Stored&) const = default;
    };

    // `folder` is the assistant's folder; the file is "orb-position.json" in it.
    explicit IvuOrbPanelPosition(const std::string& folder,
                                 std::shared_ptr<const qevkit::Clock> clock = std::make_shared<qevkit::SystemClock>());

    const std::string& filePath() const { return path_; }

    // Never fails: a missing, linked, oversized or undecodable file, or one
    // with an unknown mode, is the default record.
    Stored load() const;
    // Records the point for the arrangement and as the last; a non-finite
    // point or one equal to the arrangement's stored point writes nothing.
    void save(const Point& point, const std::string& arrangement) const;
    // Replaces the file with the record. A file that does not load is first
    // moved aside beside itself ("<name>.unreadable-<stamp>"), never written
    // over; when it cannot be moved nothing is written. False when nothing
    // was written.
    bool write(const Stored& stored) const;

    // The compact, key-sorted JSON of a record, and its strict reading.
    static std::string encode(const Stored& stored);
    static std::optional<Stored> decode(std::string_view bytes);

    // The screens' full frames, each "x,y,w,h" truncated toward zero,
    // sorted and joined with ";": the order the screens are listed in does
    // not matter.
    static std::string arrangement(const std::vector<IvuRect>& frames);
    // Keeps a window of `size` at `origin` inside the frame nearest its
    // centre (ties: the earlier frame); a window larger than the frame is
    // pinned to its left or bottom edge.
    static Point clamp(const Point& origin, const IvuSize& size, const std::vector<IvuRect>& frames);

private:
    enum class FileState { absent, readable, unreadable };
    FileState fileState() const;
    bool setAsideUnreadable() const;

    std::string folder_;
    std::string path_;
    std::shared_ptr<const qevkit::Clock> clock_;
};

}  // namespace ivukit
