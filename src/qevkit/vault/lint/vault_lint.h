#pragma once
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "qevkit/vault/compile/vault_compiler.h"
#include "qevkit/vault/disk/vault_disk.h"
#include "qevkit/vault/model/vault_input.h"
#include "qevkit/vault/render/vault_renderer.h"

namespace qevkit {

struct VaultLintFinding {
    enum class Kind { brokenLink, staleMaster, calmerThanHonest, bylawContradiction, unreadable };
    Kind kind = Kind::brokenLink;
    std::string note;    // vault-relative path, or the manifest's file name
    std::string detail;  // one sentence in the input's language
    static std::string_view raw(Kind kind);
    bool operator==(const VaultLintFinding&) const = default;
};

// Checks a compiled vault against the current input without changing a
// note: links that point at no note, masters older than their sources,
// notes that claim a calmer review state or law reach than the honest one,
// bylaw notes describing another version, notes that could not be read.
namespace VaultLint {

struct Claim {
    std::string words;
    int rank = -1;  // -1: a front-matter state that is no standing
    bool operator==(const Claim&) const = default;
};
using Texts = std::map<std::string, std::string>;

// Sorted by kind, note and detail.
std::expected<std::vector<VaultLintFinding>, VaultCompileError> lint(const std::string& root, const VaultInput& input);

std::vector<std::string> links(std::string_view text);
std::vector<Claim> claims(std::string_view text, const VaultWords& words);
std::vector<VaultLintFinding> brokenLinks(const Texts& texts, const VaultWords& words);
std::vector<VaultLintFinding> staleMasters(const VaultInput& input, VaultDisk& disk);
std::vector<VaultLintFinding> calmerThanHonest(const VaultInput& input, const Texts& texts,
                                               const VaultRenderer::Paths& reserved);
std::vector<VaultLintFinding> bylawContradictions(const VaultInput& input, const Texts& texts);

}  // namespace VaultLint

}  // namespace qevkit
