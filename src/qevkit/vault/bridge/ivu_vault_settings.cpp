/*
 * Holds the pieces of the vault the user sees. These are the on/off switch read from defaults, a
 * status line that turns a scheduler outcome into localized text and then tells a listener, and
 * two ways to open the vault: a percent-encoded link for the notes application to the index note,
 * and the path a file manager should show.
 */
#include "qevkit/vault/bridge/ivu_vault_settings.h"

#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/vault/render/vault_renderer.h"

namespace qevkit {

namespace IvuVaultSetting {

// A missing value reads as on, so the vault starts enabled.
bool isOn(const Defaults& defaults) { return defaults.boolean(std::string(key)).value_or(true); }
void set(Defaults& defaults, bool on) { defaults.set(std::string(key), on); }

}  // namespace IvuVaultSetting

// Starts with the not-yet text, so the line is never empty before the first record.
IvuVaultStatus::IvuVaultStatus() : line_(L10n::shared().t("vl.vault.status.notYet")) {}

std::string IvuVaultStatus::lineOf(const VaultCompileScheduler::Outcome& outcome) {
    const L10n& l10n = L10n::shared();
    // A failed outcome shows the error's description. A success with any refusal shows the refusal
    // count and only the first refusal's note and reason. Otherwise it shows the count of written
    // notes.
    if (!outcome) return l10n.t("vl.vault.status.failed", {{"why", outcome.error().description()}});
    const std::string locale = L10nFormat::currentLocale();
    if (!outcome->refused.empty()) {
        const auto& first = outcome->refused.front();
        return l10n.t("vl.vault.status.refused",
                      {{"count", L10nFormat::number(static_cast<std::int64_t>(outcome->refused.size()), locale)},
                       {"why", first.note + ": " + first.reason}});
    }
    return l10n.t("vl.vault.status.written",
                  {{"count", L10nFormat::number(static_cast<std::int64_t>(outcome->written.size()), locale)}});
}

void IvuVaultStatus::record(const VaultCompileScheduler::Outcome& outcome) {
    line_ = lineOf(outcome);
    // The listener is optional, and it runs after the line is replaced, so reading line() from it
    // gives the new text.
    if (changed) changed();
}

namespace IvuVaultDoors {

std::optional<std::string> obsidianURL(const std::string& root) {
    const std::string path = LexicalPath::standardize(root + "/" + std::string(VaultRenderer::indexPath));
    std::string out = "obsidian://open?path=";
    // The path is walked as UTF-8 code points, so a multi-byte character is kept whole or escaped
    // byte by byte.
    const auto* bytes = reinterpret_cast<const uint8_t*>(path.data());
    const auto length = static_cast<int32_t>(path.size());
    int32_t i = 0;
    static constexpr char kHex[] = "0123456789ABCDEF";
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // Invalid UTF-8 makes U8_NEXT yield a negative code point, and then no URL is returned at
        // all.
        if (c < 0) return std::nullopt;
        const int8_t type = u_charType(c);
        // Letters, marks and digits of any script, plus the four unreserved marks, pass through
        // unescaped. For example "é" stays as its two bytes, while a space becomes %20 and "/"
        // becomes %2F.
        const bool letterMarkDigit = (type >= U_UPPERCASE_LETTER && type <= U_OTHER_LETTER) ||
                                     (type >= U_NON_SPACING_MARK && type <= U_COMBINING_SPACING_MARK) ||
                                     (type >= U_DECIMAL_DIGIT_NUMBER && type <= U_OTHER_NUMBER);
        if (letterMarkDigit || c == '-' || c == '.' || c == '_' || c == '~') {
            out.append(path, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
            continue;
        }
        // Each byte of a rejected code point is escaped on its own, high nibble first.
        for (int32_t k = start; k < i; ++k) {
            out += '%';
            out += kHex[bytes[k] >> 4];
            out += kHex[bytes[k] & 0xF];
        }
    }
    return out;
}

std::string openTarget(const std::string& root) {
    struct stat st {};
    // The index note is opened only when the root exists and is a folder. Otherwise (missing, or
    // not a folder) the root's parent folder is shown.
    if (::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return LexicalPath::standardize(root + "/" + std::string(VaultRenderer::indexPath));
    return LexicalPath::parentFolder(LexicalPath::standardize(root));
}

}  // namespace IvuVaultDoors

}  // namespace qevkit
