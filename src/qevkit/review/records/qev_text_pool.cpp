#include "qevkit/review/records/qev_text_pool.h"

#include "qevkit/review/records/qev_review.h"

namespace qevkit {

QevTextPool::~QevTextPool() {
    for (auto& shard : shards_)
        for (Block* block : shard.blocks) QevOptionalText{block}.reset();
}

QevOptionalText QevTextPool::share(Block* block) {
    block->refs.fetch_add(1, std::memory_order_relaxed);
    return QevOptionalText{block};
}

QevOptionalText QevTextPool::intern(std::string_view text) {
    Shard& shard = shardOf(text);
    std::lock_guard guard(shard.lock);
    if (auto found = shard.blocks.find(text); found != shard.blocks.end()) return share(*found);
    auto* block = new Block(std::string(text));
    block->pooled.store(true, std::memory_order_relaxed);
    shard.blocks.insert(block);
    return share(block);
}

QevOptionalText QevTextPool::intern(const QevOptionalText& text) {
    if (!text || text.block_->pooled.load(std::memory_order_relaxed)) return text;
    Shard& shard = shardOf(*text);
    std::lock_guard guard(shard.lock);
    if (auto found = shard.blocks.find(std::string_view(*text)); found != shard.blocks.end()) return share(*found);
    // Nobody else can hold a block that is not pooled yet but its maker, who
    // is handing it in here: the pool keeps it as its own.
    text.block_->pooled.store(true, std::memory_order_relaxed);
    text.block_->refs.fetch_add(1, std::memory_order_relaxed);  // the pool's own
    shard.blocks.insert(text.block_);
    return share(text.block_);
}

void QevTextPool::intern(QevReview& review) {
    auto in = [this](QevOptionalText& text) {
        if (text && !text.block_->pooled.load(std::memory_order_relaxed)) text = intern(text);
    };
    auto word = [this](QevSharedText& text) {
        if (const auto& block = text.shared(); block && !block.block_->pooled.load(std::memory_order_relaxed))
            text = QevSharedText(intern(block));
    };
    word(review.projectId);
    word(review.projectName);
    word(review.repoRoot);
    word(review.scope);
    word(review.triggerEvent);
    word(review.triggerSource);
    word(review.model);
    word(review.status);
    word(review.headline);
    // Texts that repeat across records; a finding's fingerprint and the
    // reader headline are each record's own and stay as they are.
    in(review.claimedRepoRoot);
    in(review.readerLanguage);
    in(review.triggerSessionId);
    in(review.triggerAgentId);
    in(review.triggerSessionCwd);
    in(review.targetCommit);
    in(review.projectBranch);
    if (review.target) in(review.target->commitShort);
    if (review.obsidianPanel) {
        in(review.obsidianPanel->error);
        in(review.obsidianPanel->reason);
    }
    for (auto& member : review.members) {
        word(member.name);
        word(member.verdict);
        word(member.summary);
        in(member.error);
        in(member.model);
        in(member.provider);
        in(member.effort);
        in(member.costSource);
        for (auto& finding : member.findings) {
            word(finding.severity);
            word(finding.title);
            in(finding.file);
            in(finding.domain);
            in(finding.evidence);
            in(finding.disproof);
            in(finding.readerTitle);
            in(finding.readerLanguage);
            in(finding.issueFingerprint);
            in(finding.fix);
        }
    }
}

void QevTextPool::prune() {
    for (auto& shard : shards_) {
        std::lock_guard guard(shard.lock);
        std::erase_if(shard.blocks, [](Block* block) {
            // Only the pool holds it, and a new holder could only come
            // through this shard's lock, held here.
            if (block->refs.load(std::memory_order_acquire) != 1) return false;
            delete block;
            return true;
        });
    }
}

std::size_t QevTextPool::size() const {
    std::size_t n = 0;
    for (const auto& shard : shards_) {
        std::lock_guard guard(shard.lock);
        n += shard.blocks.size();
    }
    return n;
}

}  // namespace qevkit
