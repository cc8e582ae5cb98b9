/*
 * Builds the fixed cue table of commissioned animations once, derives from it the owned library
 * entries, chooses one entry for a moment, and holds an outside catalog whose entries are all
 * pending. Library rows and owned entries are cached copies of the cue table in its order, so
 * changing a row changes both. `choose` narrows a pool by kind, by the entry to avoid and by least
 * use, then lets the seed's hash pick among the rest. `playable` and `playableIn` decide what may
 * actually be shown: a licence that is not pending and a file on disk.
 */
#include "ivukit/chat/moments/ivu_gif_library.h"

#include <algorithm>
#include <system_error>

#include "ivukit/chat/moments/ivu_gif_cue.h"

namespace ivukit {

namespace {

using GifKinds = std::vector<IvuMomentKind>;
// Short names for the kinds, used in the cue table and the outside catalog's shapes.
constexpr auto gifSweep = IvuMomentKind::cleanSweep;
constexpr auto gifNod = IvuMomentKind::nod;
constexpr auto gifHello = IvuMomentKind::hello;

}  // namespace

// Twelve rows, every one 360 by 360. A keyword may sit in more than one row ("yay", "deal", "proud
// of you"), so a keyword alone does not name a single animation.
const std::vector<IvuGifCueRow>& IvuGifCueTable::rows() {
    static const std::vector<IvuGifCueRow> table = {
        {"oxCelebrateFireworks",
         {"celebrate"},
         {gifSweep},
         360,
         360,
         {"fireworks", "celebrate", "party", "congrats", "congratulations", "hooray", "festive"}},
        {"oxCelebrateOrblingCheer",
         {"celebrate"},
         {gifSweep},
         360,
         360,
         {"yay", "woohoo", "celebrate", "party", "hooray", "we did it", "jump for joy"}},
        {"oxCelebrateOrblingTwirl",
         {"celebrate", "laugh"},
         {gifSweep},
         360,
         360,
         {"yay", "happy dance", "twirl", "so happy", "woohoo", "celebrate", "joy"}},
        {"oxCelebrateSupernova",
         {"celebrate", "wow"},
         {gifSweep},
         360,
         360,
         {"celebrate", "boom", "you did it", "huge win", "explosion", "fireworks", "hooray"}},
        {"oxAgreeCometCheck",
         {"agree"},
         {gifNod},
         360,
         360,
         {"yes", "check", "done", "approved", "correct", "agreed", "confirmed", "exactly"}},
        {"oxAgreeOrblingNod",
         {"agree"},
         {gifNod},
         360,
         360,
         {"yes", "nod", "exactly", "agreed", "right", "sounds good", "definitely", "true"}},
        {"oxAgreeOrblingWink",
         {"agree", "laugh"},
         {gifNod},
         360,
         360,
         {"wink", "you got it", "gotcha", "nice", "deal", "cool", "noted", "smooth"}},
        {"oxAgreeOrbFistBump",
         {"agree"},
         {gifNod},
         360,
         360,
         {"deal", "agreed", "fist bump", "teamwork", "you and me", "on the same page"}},
        {"oxEncourageRisingStar",
         {"encourage"},
         {gifHello},
         360,
         360,
         {"rise", "keep going", "you can do it", "rising star", "believe in yourself", "onward", "proud of you"}},
        {"oxEncourageOrblingStarGift",
         {"encourage", "celebrate"},
         {gifHello, gifSweep},
         360,
         360,
         {"you're a star", "proud of you", "shine", "well done", "you earned it", "star", "brilliant"}},
        {"oxCalmStarRipples",
         {"calm"},
         {gifHello},
         360,
         360,
         {"calm", "peace", "stillness", "let it settle", "breathe", "serene", "quiet"}},
        {"oxCalmOrblingFloat",
         {"calm"},
         {gifHello},
         360,
         360,
         {"calm", "zen", "peace", "relax", "meditate", "float", "breathe", "at ease"}},
    };
    return table;
}

const std::vector<IvuGifLibrary::Row>& IvuGifLibrary::rows() {
    // Built once, on the first call. Each row's id and mediaId are the cue's mediaId, its licence
    // is cleared, and its alt key is the mediaId under "qev.ivu.gif.", as in
    // "qev.ivu.gif.oxCalmOrblingFloat".
    static const std::vector<Row> library = [] {
        std::vector<Row> out;
        for (const auto& cue : IvuGifCueTable::rows())
            out.push_back({IvuGifEntry{cue.mediaId, cue.mediaId, cue.kinds, cue.width, cue.height, "owned:commissioned",
                                       IvuGifEntry::Licence::cleared("commissioned"), "qev.ivu.gif." + cue.mediaId},
                           cue.tags, cue.keywords});
        return out;
    }();
    return library;
}

// The entries of `rows()` in the same order, copied once so callers can take them as a plain list
// of entries.
const std::vector<IvuGifEntry>& IvuGifLibrary::owned() {
    static const std::vector<IvuGifEntry> entries = [] {
        std::vector<IvuGifEntry> out;
        for (const auto& row : rows()) out.push_back(row.entry);
        return out;
    }();
    return entries;
}

const std::vector<IvuGifEntry>& IvuGifLibrary::programmer() {
    static const std::vector<IvuGifEntry> none;
    return none;
}

// Linear search that returns the first row with this mediaId; an unknown id gives an empty list
// rather than an error.
std::vector<std::string> IvuGifLibrary::tags(const std::string& mediaId) {
    for (const auto& row : rows())
        if (row.entry.mediaId == mediaId) return row.tags;
    return {};
}

// Example: for a nod with no `from`, the pool holds the four agree rows. With avoid =
// {oxAgreeOrblingNod} and usage {oxAgreeCometCheck: 1}, the candidates left are oxAgreeOrblingWink
// and oxAgreeOrbFistBump, both at zero uses, and hash(seed) % 2 picks between them.
std::optional<IvuGifEntry> IvuGifLibrary::choose(IvuMomentKind kind, const std::string& seed,
                                                 const std::vector<std::string>& avoid,
                                                 const std::map<std::string, int>& usage,
                                                 const std::vector<IvuGifEntry>* from) {
    std::vector<const IvuGifEntry*> pool;
    for (const auto& entry : from ? *from : owned())
        if (entry.suits(kind)) pool.push_back(&entry);
    // With no entry of this kind, nothing is returned, whatever `avoid` and `usage` say.
    if (pool.empty()) return std::nullopt;
    std::vector<const IvuGifEntry*> candidates;
    for (const auto* entry : pool)
        if (std::ranges::find(avoid, entry->mediaId) == avoid.end()) candidates.push_back(entry);
    // If every entry of the kind is avoided, the avoid list is dropped rather than returning
    // nothing.
    if (candidates.empty()) candidates = pool;
    const auto used = [&usage](const IvuGifEntry* entry) {
        const auto found = usage.find(entry->mediaId);
        return found == usage.end() ? 0 : found->second;
    };
    // `candidates` cannot be empty here because the pool was not, so `front()` is valid; entries
    // missing from `usage` count as zero uses.
    int least = used(candidates.front());
    for (const auto* entry : candidates) least = std::min(least, used(entry));
    std::erase_if(candidates, [&](const IvuGifEntry* entry) { return used(entry) != least; });
    // The same seed and the same remaining candidates always give the same entry.
    return *candidates[IvuGifCue::hash(seed) % candidates.size()];
}

const std::vector<IvuGifEntry>& IvuGifCatalog::outside() {
    // Identifiers made up for this catalog; it names no service and ships no
    // file, so nothing here can play until a licence is recorded.
    static const std::vector<IvuGifEntry> catalog = [] {
        // Only the kinds and size differ from one outside entry to the next; everything else is
        // shared.
        struct Shape {
            GifKinds kinds;
            int width;
            int height;
        };
        const std::vector<Shape> shapes = {
            {{gifNod}, 280, 184},
            {{gifHello}, 500, 300},
            {{gifSweep}, 540, 304},
            {{gifNod}, 200, 200},
            {{gifNod}, 480, 360},
            {{gifNod}, 480, 240},
            {{gifSweep, gifHello}, 400, 200},
            {{gifSweep, gifHello}, 320, 320},
            {{gifSweep}, 480, 362},
            {{gifHello}, 320, 280},
            {{gifHello}, 480, 270},
            {{gifHello}, 480, 277},
            {{gifHello}, 288, 200},
            {{gifNod, gifHello}, 332, 186},
            {{gifSweep}, 480, 265},
            {{gifSweep}, 500, 375},
            {{gifSweep}, 480, 480},
            {{gifSweep}, 800, 600},
            {{gifNod}, 260, 195},
            {{gifSweep, gifHello}, 314, 176},
            {{gifNod}, 480, 360},
            {{gifHello}, 480, 268},
            {{gifNod}, 466, 480},
            {{gifNod}, 500, 281},
            {{gifSweep, gifHello}, 195, 229},
            {{gifHello}, 350, 350},
            {{gifHello}, 504, 350},
            {{gifHello}, 480, 340},
        };
        const std::string source =
            "outside image catalog: made-up placeholder identifiers; no catalog file or delivery network is shipped";
        const auto licence = IvuGifEntry::Licence::pending(
            "Licence ruling outstanding for outside images; risk graded HIGH; no licence record exists");
        std::vector<IvuGifEntry> out;
        // The ids run from "oxtrel-v1" to "oxtrel-v28", and the media ids are padded to two digits
        // ("PlaceholderGif01" through "PlaceholderGif28"). Every entry has the same source and
        // pending licence, and none has an alt key.
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            out.push_back({"oxtrel-v" + n, "PlaceholderGif" + std::string(n.size() < 2 ? "0" : "") + n, shapes[i].kinds,
                           shapes[i].width, shapes[i].height, source, licence, std::nullopt});
        }
        return out;
    }();
    return catalog;
}

// A pending entry is dropped without calling `fileExists`. The callback is asked about `file()`,
// for example "oxCalmOrblingFloat.gif".
std::vector<IvuGifEntry> IvuGifCatalog::playable(const std::vector<IvuGifEntry>& entries,
                                                 const std::function<bool(const std::string&)>& fileExists) {
    std::vector<IvuGifEntry> out;
    for (const auto& entry : entries)
        if (entry.licence.kind != IvuGifEntry::Licence::Kind::pending && fileExists(entry.file())) out.push_back(entry);
    return out;
}

std::vector<IvuGifEntry> IvuGifCatalog::playableIn(const std::optional<std::filesystem::path>& folder) {
    if (!folder) return {};
    // The outside entries come first, then the owned ones, and `playable` keeps that order.
    std::vector<IvuGifEntry> all = outside();
    all.insert(all.end(), IvuGifLibrary::owned().begin(), IvuGifLibrary::owned().end());
    return playable(all, [&folder](const std::string& file) {
        // The error_code overload means an unreadable path counts as a missing file and does not
        // throw.
        std::error_code error;
        return std::filesystem::is_regular_file(*folder / file, error);
    });
}

}  // namespace ivukit
