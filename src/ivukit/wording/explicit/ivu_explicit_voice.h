#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ivukit/facts/sheet/ivu_fact_sheet.h"
#include "ivukit/wording/explicit/ivu_explicit_corpus.h"

namespace ivukit {

// Where a line can appear; only the chat admits an explicit word.
enum class IvuExplicitSurface { chat, banner, security, support };

namespace IvuExplicitGate {

// The severities an explicit word may ride under, compared upper-cased.
const std::set<std::string>& calmEnoughSeverities();
bool allows(IvuExplicitSurface surface, const std::optional<std::string>& severity, std::optional<bool> chosen);

}  // namespace IvuExplicitGate

// Opens a calm chat line with one short word of the user's opt-in explicit
// list, an em dash and the unchanged line, when the user chose explicit
// language and the longer line stays honest. While no list is adopted it
// asks for one (`askForCorpus` hands the request to the GUI thread and does
// not wait) and leaves the line as it is.
class IvuExplicitVoice {
public:
    static constexpr std::size_t maxTermCharacters = 14;

    IvuExplicitVoice(IvuExplicitCorpus& corpus, std::function<void()> askForCorpus)
        : corpus_(corpus), askForCorpus_(std::move(askForCorpus)) {}

    std::string flavour(const std::string& line, IvuExplicitSurface surface, const std::optional<std::string>& severity,
                        std::optional<HonestKind> kind, std::optional<bool> chosen, std::string_view seed,
                        AppLocale language) const;

private:
    IvuExplicitCorpus& corpus_;
    std::function<void()> askForCorpus_;
};

}  // namespace ivukit
