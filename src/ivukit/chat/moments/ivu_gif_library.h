#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/chat/moments/ivu_moment.h"

namespace ivukit {

// One row of the commissioned animations' cue table.
struct IvuGifCueRow {
    std::string mediaId;
    std::vector<std::string> tags;
    std::vector<IvuMomentKind> kinds;
    int width = 0;
    int height = 0;
    std::vector<std::string> keywords;
};

namespace IvuGifCueTable {
const std::vector<IvuGifCueRow>& rows();
}

// The images moments may play: the owned, commissioned ones and an outside
// catalog whose licence is still pending, so it never plays.
namespace IvuGifLibrary {

struct Row {
    IvuGifEntry entry;
    std::vector<std::string> tags;
    std::vector<std::string> keywords;
};

const std::vector<Row>& rows();
const std::vector<IvuGifEntry>& owned();
const std::vector<IvuGifEntry>& programmer();  // empty
std::vector<std::string> tags(const std::string& mediaId);

// One entry of the kind from `from` (the owned ones when none): the last one
// shown avoided unless it is the only one, the least used first, then picked
// by the seed's hash.
std::optional<IvuGifEntry> choose(IvuMomentKind kind, const std::string& seed, const std::vector<std::string>& avoid,
                                  const std::map<std::string, int>& usage,
                                  const std::vector<IvuGifEntry>* from = nullptr);

}  // namespace IvuGifLibrary

namespace IvuGifCatalog {

// The outside images, kept as data: every one pending, none plays.
const std::vector<IvuGifEntry>& outside();
// The entries not pending whose animation file exists, in order.
std::vector<IvuGifEntry> playable(const std::vector<IvuGifEntry>& entries,
                                  const std::function<bool(const std::string&)>& fileExists);
// The outside catalog then the owned images, checked against `folder`
// (empty when there is no folder).
std::vector<IvuGifEntry> playableIn(const std::optional<std::filesystem::path>& folder);

}  // namespace IvuGifCatalog

}  // namespace ivukit
