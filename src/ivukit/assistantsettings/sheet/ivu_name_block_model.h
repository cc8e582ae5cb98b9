#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ivukit/wording/spoken/ivu_lexicon.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace ivukit {

// The settings sheet's name block: the typed name and its respelling, the
// line under them, and the save into the shared settings file, which both
// apps read. Nothing reaches the file before `save`; a refused or failed
// save leaves the name in use as it was.
class IvuNameBlockModel {
public:
    IvuNameBlockModel(std::shared_ptr<const qevkit::SharedSettings> shared, qevkit::L10n& l10n,
                      std::shared_ptr<IvuLexicon> lexicon, std::string writer);

    std::string nameDraft;
    std::string sayAsDraft;

    // When the sheet comes on screen: the drafts from the file, no outcome.
    void appeared();
    struct NoteLine {
        std::string text;
        bool attention = false;  // a refusal of the typed name
        bool operator==(const NoteLine&) const = default;
    };
    // The typed name's refusal first, else the last outcome, else the help.
    NoteLine noteLine() const;
    // Hear and save are offered only for an acceptable typed name.
    bool acceptable() const;
    // What Hear speaks: the respelling when acceptable, else the name.
    std::string hearLine() const;
    // Both fields at once, from the button or Return in either field.
    void save();
    const std::optional<std::string>& nameNote() const { return nameNote_; }

private:
    std::shared_ptr<const qevkit::SharedSettings> shared_;
    qevkit::L10n& l10n_;
    std::shared_ptr<IvuLexicon> lexicon_;
    std::string writer_;
    std::optional<std::string> nameNote_;
};

}  // namespace ivukit
