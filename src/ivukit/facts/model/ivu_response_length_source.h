/*
 * Says where the assistant reads its answer length from: a fixed value or the shared settings,
 * both behind one abstract current() so callers need not know which. IvuResponseLengths holds the
 * medium default and the lookups that turn a length into limits.
 */
#pragma once
#include <memory>

#include "qevkit/foundation/settings/ivu_response_length.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace ivukit {

using qevkit::IvuResponseLength;

namespace IvuResponseLengths {
inline constexpr IvuResponseLength defaultLength = IvuResponseLength::medium;
// 1, 4 and 8 sentences; 1536, 2048 and 4096 tokens.
int sentenceCap(IvuResponseLength length);
int maxTokens(IvuResponseLength length);
}  // namespace IvuResponseLengths

// Where an answer's length comes from.
class IvuResponseLengthSource {
public:
    virtual ~IvuResponseLengthSource() = default;
    virtual IvuResponseLength current() const = 0;
};

class IvuConstantLength final : public IvuResponseLengthSource {
public:
    explicit IvuConstantLength(IvuResponseLength value) : value_(value) {}
    IvuResponseLength current() const override { return value_; }

private:
    IvuResponseLength value_;
};

// Follows the shared settings, read at every call.
class IvuSharedLength final : public IvuResponseLengthSource {
public:
    // The settings are held by shared ownership, so they live as long as this source. The pointer
    // must not be null, since current() dereferences it at every call.
    explicit IvuSharedLength(std::shared_ptr<const qevkit::SharedSettings> settings) : settings_(std::move(settings)) {}
    IvuResponseLength current() const override { return settings_->ivuResponseLength(); }

private:
    std::shared_ptr<const qevkit::SharedSettings> settings_;
};

}  // namespace ivukit
