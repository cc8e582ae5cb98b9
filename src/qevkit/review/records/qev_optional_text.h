#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qevkit {

class QevTextPool;

// An optional text of a review record, read like std::optional<std::string>
// but one pointer wide, and immutable: equal texts of many reviews (a seat's
// model, a repository root, a fix repeated across records) may share one
// block through the cache's QevTextPool. Copies share the block; a value is
// replaced whole, never edited in place. Safe to copy between threads.
class QevOptionalText {
public:
    QevOptionalText() = default;
    QevOptionalText(std::nullopt_t) {}
    QevOptionalText(const char* text) : QevOptionalText(std::string_view(text)) {}
    QevOptionalText(std::string_view text);
    QevOptionalText(const std::string& text) : QevOptionalText(std::string_view(text)) {}
    QevOptionalText(std::string&& text);
    QevOptionalText(const std::optional<std::string>& text);
    QevOptionalText(std::optional<std::string>&& text);

    QevOptionalText(const QevOptionalText& other) : block_(other.block_) { retain(); }
    QevOptionalText(QevOptionalText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    QevOptionalText& operator=(const QevOptionalText& other);
    QevOptionalText& operator=(QevOptionalText&& other) noexcept;
    QevOptionalText& operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    ~QevOptionalText() { release(); }

    bool has_value() const { return block_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const std::string& operator*() const { return block_->text; }
    const std::string* operator->() const { return &block_->text; }
    // Throws std::bad_optional_access when absent, as std::optional does.
    const std::string& value() const;
    std::string value_or(std::string_view fallback) const { return block_ ? block_->text : std::string(fallback); }
    void reset() {
        release();
        block_ = nullptr;
    }

    operator std::optional<std::string>() const {
        return block_ ? std::optional<std::string>(block_->text) : std::nullopt;
    }
    std::optional<std::string> toOptional() const { return *this; }

    // Whether the two share one block (what a pool gives equal texts).
    bool sharesWith(const QevOptionalText& other) const { return block_ && block_ == other.block_; }

    friend bool operator==(const QevOptionalText& a, const QevOptionalText& b) {
        if (a.block_ == b.block_) return true;
        if (!a.block_ || !b.block_) return false;
        return a.block_->text == b.block_->text;
    }
    friend bool operator==(const QevOptionalText& a, std::nullopt_t) { return !a.block_; }
    friend bool operator==(const QevOptionalText& a, const char* b) { return a.block_ && a.block_->text == b; }
    friend bool operator==(const QevOptionalText& a, const std::string& b) { return a.block_ && a.block_->text == b; }
    friend bool operator==(const QevOptionalText& a, std::string_view b) { return a.block_ && a.block_->text == b; }
    friend bool operator==(const QevOptionalText& a, const std::optional<std::string>& b) {
        return b ? a == *b : !a.block_;
    }

private:
    friend class QevTextPool;
    struct Block {
        std::atomic<std::uint32_t> refs{1};
        std::atomic<bool> pooled{false};  // in a QevTextPool
        std::string text;
        explicit Block(std::string t) : text(std::move(t)) {}
    };
    // Adopts a reference already counted.
    explicit QevOptionalText(Block* block) : block_(block) {}

    void retain() const {
        if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() {
        if (block_ && block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
    }

    Block* block_ = nullptr;
};

// Writes the text, or null when absent, as std::optional<std::string> would.
void to_json(nlohmann::json& json, const QevOptionalText& text);
void from_json(const nlohmann::json& json, QevOptionalText& text);
std::ostream& operator<<(std::ostream& out, const QevOptionalText& text);

}  // namespace qevkit
