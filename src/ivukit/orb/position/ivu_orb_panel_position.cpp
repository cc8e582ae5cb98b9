/*
 * Keeps the floating orb's window origin for each screen arrangement in one JSON file inside
 * `folder`, with no copy held between calls. `save` loads the current record, merges in the point
 * and hands the result to `write`. `write` encodes the record, moves aside anything at the path
 * that does not read and decode, and only then writes the file. `encode` and `decode` are strict
 * mirrors: one non-finite point empties the encoding, and one malformed entry rejects the whole
 * file. `arrangement` builds the key that `save` indexes by, and `clamp` keeps a window inside the
 * nearest screen frame.
 */
#include "ivukit/orb/position/ivu_orb_panel_position.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/bounded_json.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/files/no_replace_move.h"
#include "qevkit/foundation/files/onboarding_file_io.h"
#include "qevkit/foundation/files/qev_safe_read.h"

namespace ivukit {

namespace {

// A whole number of points is written without a fraction.
nlohmann::json positionNumber(double value) {
    // The 9.0e15 bound stays below 2^53, where every integer is still an exact double, so the cast
    // loses nothing: 120.0 is written as 120 and 120.5 stays 120.5. NaN fails the equality test
    // and stays a double.
    if (std::trunc(value) == value && std::abs(value) < 9.0e15) return static_cast<std::int64_t>(value);
    return value;
}

std::optional<nlohmann::json> positionPointJson(const IvuPoint& point) {
    // JSON has no form for NaN or infinity, so such a point yields nullopt and `encode` gives up
    // on the whole record.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
    nlohmann::json object = nlohmann::json::object();
    object["x"] = positionNumber(point.x);
    object["y"] = positionNumber(point.y);
    return object;
}

std::optional<IvuPoint> positionPointFrom(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto x = value.find("x");
    const auto y = value.find("y");
    // Any JSON number is accepted, so integers written by `positionNumber` read back as doubles.
    if (x == value.end() || y == value.end() || !x->is_number() || !y->is_number()) return std::nullopt;
    return IvuPoint{x->get<double>(), y->get<double>()};
}

// "x,y,w,h" with each value truncated toward zero.
std::string positionFrameText(const IvuRect& frame) {
    // Truncation toward zero makes 1439.9 "1439" and -0.7 "0", and a non-finite value is also "0",
    // so near-equal frames share a key.
    const auto whole = [](double v) {
        if (!std::isfinite(v)) return std::string("0");
        return std::to_string(static_cast<long long>(std::trunc(v)));
    };
    return whole(frame.x) + "," + whole(frame.y) + "," + whole(frame.width) + "," + whole(frame.height);
}

}  // namespace

// The path is fixed once here; every read and write below goes through `path_`.
IvuOrbPanelPosition::IvuOrbPanelPosition(const std::string& folder, std::shared_ptr<const qevkit::Clock> clock)
    : folder_(folder), path_(folder + "/" + fileName), clock_(std::move(clock)) {}

std::string IvuOrbPanelPosition::encode(const Stored& stored) {
    nlohmann::json root = nlohmann::json::object();
    nlohmann::json byArrangement = nlohmann::json::object();
    for (const auto& [key, point] : stored.byArrangement) {
        auto value = positionPointJson(point);
        // One unwritable point empties the whole result, and `write` treats an empty string as
        // failure.
        if (!value) return {};
        byArrangement[key] = std::move(*value);
    }
    root["byArrangement"] = std::move(byArrangement);
    if (stored.last) {
        auto value = positionPointJson(*stored.last);
        if (!value) return {};
        root["last"] = std::move(*value);
    }
    // The placement is stored by its raw value, and `decode` maps it back with `fromRawValue`.
    if (stored.mode) root["mode"] = std::string(IvuOrbPlacements::rawValue(*stored.mode));
    // Objects keep their keys sorted; dump writes them compactly.
    try {
        // The strict handler throws on invalid UTF-8, for example in an arrangement key; that is
        // caught and turned into the empty string.
        return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

std::optional<IvuOrbPanelPosition::Stored> IvuOrbPanelPosition::decode(std::string_view bytes) {
    const auto root = qevkit::BoundedJson::parse(bytes);
    // Only an object whose "byArrangement" is itself an object decodes; anything else is nullopt.
    if (!root.is_object()) return std::nullopt;
    const auto map = root.find("byArrangement");
    if (map == root.end() || !map->is_object()) return std::nullopt;
    Stored stored;
    for (const auto& [key, value] : map->items()) {
        auto point = positionPointFrom(value);
        // A single bad point rejects the file as a whole, so `fileState` reports it as unreadable
        // and `write` moves it aside instead of writing over it.
        if (!point) return std::nullopt;
        stored.byArrangement.emplace(key, *point);
    }
    // A missing or null "last" or "mode" means unset, which matches `encode` leaving those keys
    // out.
    if (const auto last = root.find("last"); last != root.end() && !last->is_null()) {
        auto point = positionPointFrom(*last);
        if (!point) return std::nullopt;
        stored.last = *point;
    }
    if (const auto mode = root.find("mode"); mode != root.end() && !mode->is_null()) {
        if (!mode->is_string()) return std::nullopt;
        stored.mode = IvuOrbPlacements::fromRawValue(mode->get<std::string>());
        // An unknown mode string fails the whole decode rather than being dropped.
        if (!stored.mode) return std::nullopt;
    }
    return stored;
}

IvuOrbPanelPosition::Stored IvuOrbPanelPosition::load() const {
    const auto outcome = qevkit::QevSafeRead::regularFileOutcome(path_, maxBytes);
    // Any read outcome without data, or a failed decode, gives the default record: an empty map
    // with no last point and no mode.
    if (!outcome.isData()) return {};
    return decode(outcome.bytes).value_or(Stored{});
}

// The three states decide what `write` does: absent and readable files are simply replaced, and an
// unreadable one must be moved aside first.
IvuOrbPanelPosition::FileState IvuOrbPanelPosition::fileState() const {
    const auto outcome = qevkit::QevSafeRead::regularFileOutcome(path_, maxBytes);
    if (outcome.kind == qevkit::QevSafeRead::Outcome::Kind::absent) {
        struct stat st {};
        // A dangling link reads as absent but is still in the way.
        return ::lstat(path_.c_str(), &st) == 0 ? FileState::unreadable : FileState::absent;
    }
    // Any other read outcome that carries no data also counts as unreadable.
    if (!outcome.isData()) return FileState::unreadable;
    return decode(outcome.bytes) ? FileState::readable : FileState::unreadable;
}

void IvuOrbPanelPosition::save(const Point& point, const std::string& arrangement) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    Stored stored = load();
    const auto existing = stored.byArrangement.find(arrangement);
    // An unchanged point returns before `last` is updated, so `last` can keep a point from another
    // arrangement.
    if (existing != stored.byArrangement.end() && existing->second == point) return;
    stored.byArrangement[arrangement] = point;
    stored.last = point;
    // The result of `write` is ignored, so a failed write leaves the file as it was.
    write(stored);
}

bool IvuOrbPanelPosition::write(const Stored& stored) const {
    const std::string bytes = encode(stored);
    // An empty encoding means a non-finite point or a JSON encoding error; nothing is touched
    // then.
    if (bytes.empty()) return false;
    // Moving aside comes before writing, so an unreadable file is kept beside the new one. If the
    // move fails, nothing is written.
    if (fileState() == FileState::unreadable && !setAsideUnreadable()) return false;
    return qevkit::OnboardingFileIO::writePrivately(bytes, path_).has_value();
}

// Whatever stands at the file's place and does not load (a damaged file, a
// link, an oversized file) moves to "<name>.unreadable-<stamp>" beside
// itself, never over another file. A folder there is left alone.
bool IvuOrbPanelPosition::setAsideUnreadable() const {
    struct stat st {};
    // Nothing at the path counts as success; any other lstat failure stops the write.
    if (::lstat(path_.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) return false;
    // The move is made relative to the opened folder, by file name rather than by full path.
    auto fd = qevkit::OnboardingFileIO::openFolderRefusingUserLinks(folder_, false);
    if (!fd) return false;
    // The stamp has one-second precision, so two set-asides within the same second give the same
    // name; the loop below separates them.
    const std::string stamp = qevkit::InternetDateTime::utcSeconds(clock_->now());
    // Tries "<name>.unreadable-<stamp>" first, then "-2" up to "-100". A name that already exists
    // moves on to the next attempt, and any other error stops at once.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = std::string(fileName) + ".unreadable-" + stamp +
                                  (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
        const int error = qevkit::NoReplaceMove::move(fd->get(), fileName, fd->get(), aside);
        if (error == 0) return true;
        if (error != EEXIST) return false;
    }
    return false;
}

// The key does not depend on the order of the screens. For example, frames {1440,0,1920,1080} and
// {0,0,1440,900} give "0,0,1440,900;1440,0,1920,1080" either way, and no frames give "".
std::string IvuOrbPanelPosition::arrangement(const std::vector<IvuRect>& frames) {
    std::vector<std::string> texts;
    texts.reserve(frames.size());
    for (const auto& frame : frames) texts.push_back(positionFrameText(frame));
    std::sort(texts.begin(), texts.end());
    std::string key;
    for (const auto& text : texts) {
        if (!key.empty()) key += ';';
        key += text;
    }
    return key;
}

IvuOrbPanelPosition::Point IvuOrbPanelPosition::clamp(const Point& origin, const IvuSize& size,
                                                      const std::vector<IvuRect>& frames) {
    // With no frames there is nothing to clamp against, so the origin is returned unchanged.
    if (frames.empty()) return origin;
    const double cx = origin.x + size.width / 2;
    const double cy = origin.y + size.height / 2;
    const auto distance = [&](const IvuRect& f) {
        // The distance from the window's centre to the rectangle, which is 0 when the centre lies
        // inside it.
        const double dx = std::max({f.minX() - cx, cx - f.maxX(), 0.0});
        const double dy = std::max({f.minY() - cy, cy - f.maxY(), 0.0});
        return std::hypot(dx, dy);
    };
    const IvuRect* chosen = &frames.front();
    double best = distance(*chosen);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const double d = distance(frames[i]);
        // The strict comparison keeps the earlier frame on a tie.
        if (d < best) {
            best = d;
            chosen = &frames[i];
        }
    }
    const IvuRect& f = *chosen;
    // Each axis lies between the frame's minimum and its maximum less the window's extent. In a
    // frame spanning 0 to 1440, a window 100 wide at x 1400 moves to 1340. When the window is
    // wider than the frame, the upper bound falls to the minimum.
    return {std::min(std::max(origin.x, f.minX()), std::max(f.minX(), f.maxX() - size.width)),
            std::min(std::max(origin.y, f.minY()), std::max(f.minY(), f.maxY() - size.height))};
}

}  // namespace ivukit
