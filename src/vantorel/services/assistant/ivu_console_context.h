#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"

namespace vantorel {

// Where the application's console facts are installed once the state is
// attached. The lock is held only to copy or replace the provider, never
// while it runs.
class IvuConsoleFactsBox {
public:
    using Provider = std::function<std::optional<ivukit::IvuFactSheet::Console>()>;
    void install(Provider provider);
    // None until a provider is installed.
    std::optional<ivukit::IvuFactSheet::Console> gather() const;

private:
    mutable std::mutex mutex_;
    Provider provider_;
};

// The assistant's fact context with the application's part: the base
// sheet, whose console facts are replaced by the box's (also by none).
class IvuConsoleContext final : public ivukit::IvuContextProviding {
public:
    IvuConsoleContext(std::shared_ptr<ivukit::IvuContextProviding> base, std::shared_ptr<const IvuConsoleFactsBox> box)
        : base_(std::move(base)), box_(std::move(box)) {}
    ivukit::IvuFactSheet factSheet(const std::string& question) override;

private:
    std::shared_ptr<ivukit::IvuContextProviding> base_;
    std::shared_ptr<const IvuConsoleFactsBox> box_;
};

}  // namespace vantorel
