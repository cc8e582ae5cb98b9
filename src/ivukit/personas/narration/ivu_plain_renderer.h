#pragma once
#include <optional>
#include <string>

#include "ivukit/wording/spoken/ivu_line.h"
#include "ivukit/wording/spoken/ivu_persona.h"
#include "qevkit/foundation/settings/ivu_response_length.h"
#include "qevkit/review/plain/qev_plain_sidecar.h"
#include "qevkit/review/records/qev_finding_item.h"

namespace ivukit {

// The plain facts of one finding that travel with a review notice.
struct IvuPlainFacts {
    std::string what;
    std::string why;
    std::string next;
    std::string severity;
    std::string grounds;
    bool operator==(const IvuPlainFacts&) const = default;
};

// A finding's plain explanation as one text in the persona's voice, or the
// honest note that the plain explanation is not measured.
class IvuPlainRenderer {
public:
    struct Rendered {
        std::string text;
        bool isExplained = false;
        std::optional<std::string> attribution;
        IvuLine::Provenance provenance;
        bool offersWalkthrough = false;
        bool operator==(const Rendered&) const = default;
    };

    explicit IvuPlainRenderer(IvuPersona persona) : persona_(std::move(persona)) {}

    // The finding's severity, title, detail, evidence, disproof, file and
    // line, those present, one per line.
    static std::string grounds(const qevkit::QevFindingItem& finding);
    static Rendered notMeasured();

    Rendered render(const qevkit::QevPlainExplanation::Rendering& rendering, const qevkit::QevFindingItem& finding,
                    bool partial, qevkit::IvuResponseLength length) const;

private:
    Rendered medium(const qevkit::QevPlainExplanation::Explanation& e, const qevkit::QevFindingItem& finding,
                    bool partial) const;
    IvuPersona persona_;
};

}  // namespace ivukit
