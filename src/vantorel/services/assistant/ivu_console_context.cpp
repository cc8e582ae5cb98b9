/*
 * Lets a console-facts provider be installed at any time from one thread while fact sheets are
 * built on another, and merges those facts into the base context's sheet.
 */
#include "vantorel/services/assistant/ivu_console_context.h"

namespace vantorel {

void IvuConsoleFactsBox::install(Provider provider) {
    Provider previous;
    {
        std::lock_guard guard(mutex_);
        // The old provider is moved into a local and destroyed only after the lock is released, so
        // its destructor never runs under the mutex.
        previous = std::exchange(provider_, std::move(provider));
    }
}

std::optional<ivukit::IvuFactSheet::Console> IvuConsoleFactsBox::gather() const {
    Provider provider;
    {
        std::lock_guard guard(mutex_);
        provider = provider_;
    }
    if (!provider) return std::nullopt;
    return provider();
}

// Without a base the sheet starts empty; without a box its console facts are none.
ivukit::IvuFactSheet IvuConsoleContext::factSheet(const std::string& question) {
    ivukit::IvuFactSheet sheet = base_ ? base_->factSheet(question) : ivukit::IvuFactSheet{};
    sheet.console = box_ ? box_->gather() : std::nullopt;
    return sheet;
}

}  // namespace vantorel
