#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where in a text each secret pattern's matches can start or lie, found by
// plain byte scans so that the expressions are tried only there. Every
// function here does work in proportion to the text: no stretch is scanned
// again for each hit inside it.
namespace qevkit::IvuRedaction::SecretRegions {

// A stretch of the UTF-8 text, in bytes.
using Region = std::pair<std::size_t, std::size_t>;

// Caseless matching also folds KELVIN SIGN to "k" and LONG S to "s": a text
// holding either is searched whole rather than by ASCII anchors.
bool holdsNonAsciiFoldingToAscii(std::string_view text);

// Where any of `anchors` occurs (lower case when `caseless`), in order, each
// place once.
std::vector<std::size_t> anchorHits(std::string_view text, const std::vector<std::string>& anchors, bool caseless);

// The places from `maxBefore` bytes ahead of each hit up to it where a word
// can start with an ASCII letter (every anchored pattern starts with "\b"
// and a letter), in order, each once.
std::vector<std::size_t> startsBefore(std::string_view text, const std::vector<std::size_t>& hits,
                                      std::size_t maxBefore);

// The start of each name (a run of `isNameChar` bytes) holding a hit past its
// first byte and followed by blanks and "=" or ":", where a word can start
// with an ASCII capital: where a "NAME_TOKEN = value" match can start.
std::vector<std::size_t> nameStarts(std::string_view text, const std::vector<std::size_t>& hits,
                                    bool (*isNameChar)(char));

// The start of each run of 40 or more base64 characters: a base64 match can
// start nowhere else.
std::vector<std::size_t> base64RunStarts(std::string_view text);

// Each private key block exactly as the shortest-match expression finds it:
// a BEGIN line with a private key label, up to the first END line with one
// after it. Found by pairing the two kinds of line, so a text of many BEGIN
// lines and no END costs one pass rather than one pass per BEGIN.
std::vector<Region> privateKeyBlocks(std::string_view text);

// From the first BEGIN line with a private key label to the end of the text.
std::vector<Region> privateKeyRest(std::string_view text);

// The end of the run of `isRunChar` bytes that starts at `at`.
std::size_t runEnd(std::string_view text, std::size_t at, bool (*isRunChar)(char));

// Whether a word starts at `at`, judged by the byte before it: nothing, or
// an ASCII byte that is no letter, digit or "_". A byte above ASCII may be a
// letter or not, so it does not rule a start out.
bool mayStartWord(std::string_view text, std::size_t at);

}  // namespace qevkit::IvuRedaction::SecretRegions
