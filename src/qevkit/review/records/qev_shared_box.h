#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

namespace qevkit {

// An optional part of a review record that most records leave out or never
// change once read (what the seats were handed, the stamp of the bodies left
// out): read like std::optional<T>, but one pointer wide, since a review
// holds it whether or not it is there. Copies share the value until one is
// written through: a holder that changes its value through `->` or `*` gets
// a copy of its own first (take no such reference across a copy of the
// box). Safe to copy between threads.
template <class T>
class QevSharedBox {
public:
    QevSharedBox() = default;
    QevSharedBox(std::nullopt_t) {}
    QevSharedBox(const T& value) : block_(new Block{{1}, value}) {}
    QevSharedBox(T&& value) : block_(new Block{{1}, std::move(value)}) {}
    QevSharedBox(const std::optional<T>& value) {
        if (value) block_ = new Block{{1}, *value};
    }
    QevSharedBox(std::optional<T>&& value) {
        if (value) block_ = new Block{{1}, std::move(*value)};
    }
    QevSharedBox(const QevSharedBox& other) : block_(other.block_) { retain(); }
    QevSharedBox(QevSharedBox&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    QevSharedBox& operator=(const QevSharedBox& other) {
        if (block_ != other.block_) {
            other.retain();
            release();
            block_ = other.block_;
        }
        return *this;
    }
    QevSharedBox& operator=(QevSharedBox&& other) noexcept {
        if (this != &other) {
            release();
            block_ = std::exchange(other.block_, nullptr);
        }
        return *this;
    }
    QevSharedBox& operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    ~QevSharedBox() { release(); }

    bool has_value() const { return block_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return block_->value; }
    const T* operator->() const { return &block_->value; }
    T& operator*() { return own(); }
    T* operator->() { return &own(); }
    // Throws std::bad_optional_access when absent, as std::optional does.
    const T& value() const {
        if (!block_) throw std::bad_optional_access();
        return block_->value;
    }
    void reset() {
        release();
        block_ = nullptr;
    }
    std::optional<T> toOptional() const { return block_ ? std::optional<T>(block_->value) : std::nullopt; }

    friend bool operator==(const QevSharedBox& a, const QevSharedBox& b) {
        if (a.block_ == b.block_) return true;
        if (!a.block_ || !b.block_) return false;
        return a.block_->value == b.block_->value;
    }
    friend bool operator==(const QevSharedBox& a, std::nullopt_t) { return !a.block_; }
    friend bool operator==(const QevSharedBox& a, const T& b) { return a.block_ && a.block_->value == b; }
    friend bool operator==(const QevSharedBox& a, const std::optional<T>& b) { return b ? a == *b : !a.block_; }

private:
    struct Block {
        std::atomic<std::uint32_t> refs;
        T value;
    };
    // The value, made this box's own first when another box shares it.
    T& own() {
        if (block_->refs.load(std::memory_order_acquire) != 1) {
            Block* copy = new Block{{1}, block_->value};
            release();
            block_ = copy;
        }
        return block_->value;
    }
    void retain() const {
        if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() {
        if (block_ && block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
    }

    Block* block_ = nullptr;
};

}  // namespace qevkit
