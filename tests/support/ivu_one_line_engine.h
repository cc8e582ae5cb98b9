#pragma once
#include <string>

#include "ivukit/brain/session/ivu_ask_session.h"

namespace testsupport {

// The outward engine at the machine's edge: every question gets one line.
class IvuOneLineEngine final : public ivukit::IvuOutwardEngine {
public:
    std::expected<void, std::string> deltas(const std::string&, const ivukit::IvuFactSheet&, const ivukit::IvuPersona&,
                                            ivukit::IvuResponseLength, qevkit::AppLocale,
                                            const std::function<void(std::string_view)>& chunk,
                                            std::stop_token) override {
        chunk("All clean.");
        return {};
    }
};

}  // namespace testsupport
