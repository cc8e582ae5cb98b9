#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/app_paths.h"

namespace qevkit {

// The outcome of reading one research file: the document, a file that is
// there and could not be used (with the sentence that says why), or no file.
// A controller treats absent as an empty store and unreadable as an unknown
// one it never writes over.
template <class Document>
struct ResearchStoreLoad {
    enum class Kind { absent, loaded, unreadable };
    Kind kind = Kind::absent;
    Document document{};
    std::string reason;

    static ResearchStoreLoad absent() { return {}; }
    static ResearchStoreLoad loaded(Document d) { return {Kind::loaded, std::move(d), {}}; }
    static ResearchStoreLoad unreadable(std::string why) { return {Kind::unreadable, {}, std::move(why)}; }
    bool isUnreadable() const { return kind == Kind::unreadable; }
    bool operator==(const ResearchStoreLoad&) const = default;
};

// What a research lens shows instead of its list.
struct ResearchEmptyState {
    std::string title;
    std::string body;
    bool isUnknown = false;  // the file is unreadable: whether anything is stored is unknown
    std::string systemImage;
    bool operator==(const ResearchEmptyState&) const = default;
};

// Where the research files live and how their bytes come and go: reads
// through the safe read (links, folders and files over the cap are
// unreadable), writes through the private write (whole file, atomic, 0600 in
// a 0700 folder, links in the folder path refused).
namespace ResearchLocalStore {

inline constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;

// <support folder>/Research
std::string folder(const AppPaths& paths);

struct Read {
    enum class Kind { absent, data, unreadable };
    Kind kind = Kind::absent;
    std::string bytes;
};
Read read(const std::string& path);

// None when written; else the sentence of a change not written.
std::optional<std::string> write(std::string_view text, const std::string& path);

std::string notOpenedReason();
std::string notResearchDataReason();
std::string notEncodedReason();

// `Document` has `static std::optional<Document> decode(std::string_view)`
// and `std::optional<std::string> encode() const`.
template <class Document>
ResearchStoreLoad<Document> load(const std::string& path) {
    Read found = read(path);
    if (found.kind == Read::Kind::absent) return ResearchStoreLoad<Document>::absent();
    if (found.kind == Read::Kind::unreadable) return ResearchStoreLoad<Document>::unreadable(notOpenedReason());
    auto document = Document::decode(found.bytes);
    if (!document) return ResearchStoreLoad<Document>::unreadable(notResearchDataReason());
    return ResearchStoreLoad<Document>::loaded(std::move(*document));
}

// None when saved; else the sentence that says why not.
template <class Document>
std::optional<std::string> save(const Document& document, const std::string& path) {
    const auto text = document.encode();
    if (!text) return notEncodedReason();
    return write(*text, path);
}

}  // namespace ResearchLocalStore

}  // namespace qevkit
