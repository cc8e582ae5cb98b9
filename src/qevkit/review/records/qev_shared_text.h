/*
 * Wraps a QevOptionalText so that the empty text and an absent block are one state: every
 * constructor stores a block only for non-empty input, so empty() can test the block alone. Reads
 * go through str(), which falls back to one static empty string, and the string-like queries
 * delegate to the std::string or std::string_view of it. Writes build a new QevSharedText and
 * assign it whole. Equality tries a shared block first and then the characters; ordering, hashing
 * and concatenation use only the characters.
 */
#pragma once
#include <compare>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "qevkit/review/records/qev_optional_text.h"

namespace qevkit {

// A text of a review record that repeats across records (a repository root,
// a project's name, a model, a seat's name, a scope word): read like a
// const std::string, but one pointer wide and immutable, so equal texts of
// many reviews share one block through the cache's QevTextPool. The empty
// text holds no block. A value is replaced whole, never edited in place.
// Safe to copy between threads.
class QevSharedText {
public:
    using size_type = std::string::size_type;
    using const_iterator = std::string::const_iterator;
    static constexpr size_type npos = std::string::npos;

    QevSharedText() = default;
    QevSharedText(const char* text) : QevSharedText(std::string_view(text)) {}
    // Empty input leaves text_ absent, so "" makes no block and str() then returns the static
    // empty string.
    QevSharedText(std::string_view text) {
        if (!text.empty()) text_ = QevOptionalText(text);
    }
    QevSharedText(const std::string& text) : QevSharedText(std::string_view(text)) {}
    // The string is handed on as an rvalue; an empty string makes no block.
    QevSharedText(std::string&& text) {
        if (!text.empty()) text_ = QevOptionalText(std::move(text));
    }
    // Shares the block of a present text; an absent one is the empty text.
    explicit QevSharedText(QevOptionalText text) {
        // A present but empty block is dropped as well, which keeps the rule that the empty text
        // holds no block.
        if (text && !text->empty()) text_ = std::move(text);
    }

    // The static empty string keeps the returned reference valid for an empty text; for a held
    // text the reference rests on this holder's block, so do not keep it across an assignment to
    // this text.
    const std::string& str() const { return text_ ? *text_ : empty_(); }
    operator const std::string&() const { return str(); }
    std::string_view view() const { return str(); }
    operator std::string_view() const { return str(); }
    // The block, absent for the empty text: what the pool shares.
    const QevOptionalText& shared() const { return text_; }
    bool sharesWith(const QevSharedText& other) const { return text_.sharesWith(other.text_); }

    // Testing the block alone is enough because no constructor or assignment keeps a present empty
    // block.
    bool empty() const { return !text_; }
    // Drops the block, leaving the empty text.
    void clear() { text_.reset(); }
    // As std::string's, each replacing the text whole: a block another
    // holder shares is never changed.
    QevSharedText& assign(size_type count, char c) { return *this = QevSharedText(std::string(count, c)); }
    QevSharedText& assign(std::string_view text) { return *this = QevSharedText(text); }
    QevSharedText& append(std::string_view text) {
        // Builds the joined string and a fresh block, then assigns it, so other holders of the old
        // block keep their text; for example, "ab" appended with "c" gives a new block "abc".
        // Empty input skips the copy.
        if (!text.empty()) *this = QevSharedText(str() + std::string(text));
        return *this;
    }
    QevSharedText& operator+=(std::string_view text) { return append(text); }
    size_type size() const { return str().size(); }
    size_type length() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }
    const_iterator begin() const { return str().begin(); }
    const_iterator end() const { return str().end(); }
    // Unchecked, as std::string's is; on the empty text only index 0 is valid and gives the
    // terminating null.
    char operator[](size_type i) const { return str()[i]; }
    char front() const { return str().front(); }
    char back() const { return str().back(); }
    bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }
    bool starts_with(char c) const { return view().starts_with(c); }
    bool ends_with(std::string_view suffix) const { return view().ends_with(suffix); }
    bool ends_with(char c) const { return view().ends_with(c); }
    bool contains(std::string_view part) const { return view().find(part) != npos; }
    bool contains(char c) const { return view().find(c) != npos; }
    size_type find(std::string_view part, size_type from = 0) const { return view().find(part, from); }
    size_type find(char c, size_type from = 0) const { return view().find(c, from); }
    size_type rfind(std::string_view part, size_type from = npos) const { return view().rfind(part, from); }
    size_type rfind(char c, size_type from = npos) const { return view().rfind(c, from); }
    size_type find_first_of(std::string_view chars, size_type from = 0) const {
        return view().find_first_of(chars, from);
    }
    size_type find_last_of(std::string_view chars, size_type from = npos) const {
        return view().find_last_of(chars, from);
    }
    // Returns a std::string copy, not a shared text, and throws std::out_of_range when `from` is
    // past the size, as std::string does.
    std::string substr(size_type from = 0, size_type count = npos) const { return str().substr(from, count); }
    int compare(std::string_view other) const { return view().compare(other); }

    friend bool operator==(const QevSharedText& a, const QevSharedText& b) {
        // Two texts sharing one block are equal without comparing characters; otherwise, including
        // two empty texts, the characters decide.
        return a.text_.sharesWith(b.text_) || a.view() == b.view();
    }
    friend bool operator==(const QevSharedText& a, const std::string& b) { return a.view() == b; }
    friend bool operator==(const QevSharedText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const QevSharedText& a, const char* b) { return a.view() == b; }
    // Orders by characters only, as std::string_view compares, which agrees with operator== even
    // though that one may take the shared-block shortcut.
    friend std::strong_ordering operator<=>(const QevSharedText& a, const QevSharedText& b) {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const QevSharedText& a, const std::string& b) {
        return a.view() <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const QevSharedText& a, std::string_view b) { return a.view() <=> b; }
    friend std::strong_ordering operator<=>(const QevSharedText& a, const char* b) {
        return a.view() <=> std::string_view(b);
    }
    // Reserves the joined size once so the result needs no regrowth; the result is a plain
    // std::string, not a shared text.
    friend std::string operator+(const QevSharedText& a, std::string_view b) {
        std::string out;
        out.reserve(a.size() + b.size());
        return out.append(a.view()).append(b);
    }
    friend std::string operator+(std::string_view a, const QevSharedText& b) {
        std::string out;
        out.reserve(a.size() + b.size());
        return out.append(a).append(b.view());
    }
    friend std::string operator+(const QevSharedText& a, const std::string& b) { return a + std::string_view(b); }
    friend std::string operator+(const std::string& a, const QevSharedText& b) { return std::string_view(a) + b; }
    friend std::string operator+(const QevSharedText& a, const char* b) { return a + std::string_view(b); }
    friend std::string operator+(const char* a, const QevSharedText& b) { return std::string_view(a) + b; }
    friend std::string operator+(const QevSharedText& a, char b) { return a.str() + b; }
    friend std::string operator+(const QevSharedText& a, const QevSharedText& b) { return a + b.view(); }

private:
    // One static string, made on first use, that every empty text's str() refers to.
    static const std::string& empty_();

    // Absent for the empty text, never a present empty block.
    QevOptionalText text_;
};

void to_json(nlohmann::json& json, const QevSharedText& text);
void from_json(const nlohmann::json& json, QevSharedText& text);
std::ostream& operator<<(std::ostream& out, const QevSharedText& text);

}  // namespace qevkit

// Hashes the characters as std::string_view does, so equal texts hash alike whether or not they
// share a block, matching operator==.
template <>
struct std::hash<qevkit::QevSharedText> {
    std::size_t operator()(const qevkit::QevSharedText& text) const noexcept {
        return std::hash<std::string_view>{}(text.view());
    }
};
