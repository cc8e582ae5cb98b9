/*
 * Edits the assistant name and respelling as drafts and writes them to the shared settings only on
 * `save`. The note line, the acceptance and the Hear text are all derived from the drafts against
 * the reserved assistant names, so they follow the typing without touching the file.
 */
#include "ivukit/assistantsettings/sheet/ivu_name_block_model.h"

#include "qevkit/foundation/l10n/ivu_name.h"
#include "qevkit/providers/catalog/zephra_ai_brand_names.h"

namespace ivukit {

IvuNameBlockModel::IvuNameBlockModel(std::shared_ptr<const qevkit::SharedSettings> shared, qevkit::L10n& l10n,
                                     std::shared_ptr<IvuLexicon> lexicon, std::string writer)
    : shared_(std::move(shared)), l10n_(l10n), lexicon_(std::move(lexicon)), writer_(std::move(writer)) {}

void IvuNameBlockModel::appeared() {
    nameDraft = shared_->ivuName();
    sayAsDraft = shared_->ivuNamePronunciation().value_or("");
    nameNote_.reset();
}

bool IvuNameBlockModel::acceptable() const {
    return !qevkit::IvuName::refusal(nameDraft, *qevkit::ZephraAIBrandNames::reservedForAssistant());
}

IvuNameBlockModel::NoteLine IvuNameBlockModel::noteLine() const {
    // A refusal wins over any saved outcome and is the only line flagged for attention.
    if (const auto refused = qevkit::IvuName::refusal(nameDraft, *qevkit::ZephraAIBrandNames::reservedForAssistant()))
        return {l10n_.t(qevkit::IvuName::key(*refused)), true};
    if (nameNote_) return {*nameNote_, false};
    return {l10n_.t("qev.ivu.name.help"), false};
}

std::string IvuNameBlockModel::hearLine() const {
    // A respelling that yields a pronunciation is spoken; otherwise the name is spoken as it
    // resolves against the reserved names.
    if (auto said = qevkit::IvuName::pronunciation(sayAsDraft)) return *said;
    return qevkit::IvuName::resolved(nameDraft, *qevkit::ZephraAIBrandNames::reservedForAssistant());
}

void IvuNameBlockModel::save() {
    const qevkit::SharedSettings::WriteResult written = shared_->setIvuName(nameDraft, sayAsDraft, writer_);
    if (written) {
        // Applies the name read back from the file, not the draft, so the wording and the lexicon
        // show what was stored.
        l10n_.setAssistantName(shared_->ivuName());
        if (lexicon_) lexicon_->setAssistantSaid(l10n_.assistantName(), shared_->ivuNamePronunciation());
        nameNote_ = l10n_.t("qev.ivu.name.saved");
        return;
    }
    using Kind = qevkit::SharedSettings::WriteError::Kind;
    switch (written.error().kind) {
        // On failure the wording and the lexicon are left alone. A refused name's text is a
        // wording key, the unreadable refusal's text is shown as given, and an I/O error gets a
        // generic line.
        case Kind::refusedName: nameNote_ = l10n_.t(written.error().text); break;
        case Kind::refusedUnreadable: nameNote_ = written.error().text; break;
        case Kind::io: nameNote_ = l10n_.t("qev.ivu.name.notSaved"); break;
    }
}

}  // namespace ivukit
