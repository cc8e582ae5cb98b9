#pragma once
#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "qevkit/review/records/qev_optional_text.h"
#include "qevkit/review/records/qev_shared_text.h"

namespace qevkit {

struct QevReview;

// Equal optional texts of the cached reviews stored once: the record reader
// takes its texts from here, so a repository root, a seat's model or a fix
// repeated across thousands of records is one block. Blocks no review holds
// any more go at prune(). Owned by one cache; safe from any thread (the
// blocks are spread over a few locks, for the threads that parse at once).
class QevTextPool {
public:
    QevTextPool() = default;
    QevTextPool(const QevTextPool&) = delete;
    QevTextPool& operator=(const QevTextPool&) = delete;
    ~QevTextPool();

    // The pool's block for this text, made when it has none.
    QevOptionalText intern(std::string_view text);
    QevOptionalText intern(const std::string& text) { return intern(std::string_view(text)); }
    QevOptionalText intern(const char* text) { return intern(std::string_view(text)); }
    // The same for a text already made; absent stays absent.
    QevOptionalText intern(const QevOptionalText& text);
    // The pool's block for a text that is always there; the empty text
    // needs none.
    QevSharedText word(std::string_view text) { return text.empty() ? QevSharedText() : QevSharedText(intern(text)); }
    QevSharedText word(const QevSharedText& text) { return QevSharedText(intern(text.shared())); }
    // Every optional text and repeated word of the review, its seats and findings, from the
    // pool (those the reader already took from it stay as they are).
    void intern(QevReview& review);
    // Drops the blocks only the pool still holds.
    void prune();
    std::size_t size() const;

private:
    using Block = QevOptionalText::Block;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
        std::size_t operator()(const Block* block) const { return (*this)(std::string_view(block->text)); }
    };
    struct Equal {
        using is_transparent = void;
        static std::string_view view(std::string_view text) { return text; }
        static std::string_view view(const Block* block) { return block->text; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) == view(b);
        }
    };
    // Each block here carries one reference of the pool's own.
    struct Shard {
        mutable std::mutex lock;
        std::unordered_set<Block*, Hash, Equal> blocks;
    };
    static constexpr std::size_t kShards = 16;

    Shard& shardOf(std::string_view text) { return shards_[Hash{}(text) % kShards]; }
    static QevOptionalText share(Block* block);

    std::array<Shard, kShards> shards_;
};

}  // namespace qevkit
