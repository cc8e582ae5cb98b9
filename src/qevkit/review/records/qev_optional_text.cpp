/*
 * Implements the shared optional text held by review records. Each constructor that is given a
 * text allocates a new block holding it with one reference, and an absent optional leaves the
 * pointer null. Copies take another reference on the same block, and moves hand the pointer over.
 * Releasing the last reference frees the block. JSON and stream output write the text, or null and
 * "(none)" when it is absent.
 */
#include "qevkit/review/records/qev_optional_text.h"

#include <ostream>

#include <nlohmann/json.hpp>

namespace qevkit {

QevOptionalText::QevOptionalText(std::string_view text) : block_(new Block(std::string(text))) {}

QevOptionalText::QevOptionalText(std::string&& text) : block_(new Block(std::move(text))) {}

QevOptionalText::QevOptionalText(const std::optional<std::string>& text) {
    if (text) block_ = new Block(*text);
}

QevOptionalText::QevOptionalText(std::optional<std::string>&& text) {
    if (text) block_ = new Block(std::move(*text));
}

QevOptionalText& QevOptionalText::operator=(const QevOptionalText& other) {
    if (block_ == other.block_) return *this;
    // The other block is retained before this one is released. Equal pointers have already
    // returned above, because sharing one block is already the wanted state.
    other.retain();
    release();
    block_ = other.block_;
    return *this;
}

QevOptionalText& QevOptionalText::operator=(QevOptionalText&& other) noexcept {
    if (this == &other) return *this;
    // Self-move returned above. Without that check, this release could free the block that is
    // taken back on the next line.
    release();
    block_ = other.block_;
    other.block_ = nullptr;
    return *this;
}

const std::string& QevOptionalText::value() const {
    if (!block_) throw std::bad_optional_access();
    return block_->text;
}

void to_json(nlohmann::json& json, const QevOptionalText& text) {
    if (text)
        json = *text;
    else
        json = nullptr;
}

void from_json(const nlohmann::json& json, QevOptionalText& text) {
    if (json.is_null())
        text.reset();
    else
        text = json.get<std::string>();
}

std::ostream& operator<<(std::ostream& out, const QevOptionalText& text) {
    if (text) return out << '"' << *text << '"';
    return out << "(none)";
}

}  // namespace qevkit
