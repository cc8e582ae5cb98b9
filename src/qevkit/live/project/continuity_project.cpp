/*
 * Builds and serialises the identity under which continuity work is filed. `make` hashes either
 * the git common folder text as given or the fallback folder after home expansion and real-path
 * resolution, and derives a label from the last path components. `toJson` and both `fromJson`
 * overloads carry the three fields through JSON, and one decode template serves both nlohmann
 * value types. The `std::hash` specialisation folds in every field, so projects that compare equal
 * hash alike.
 */
#include "qevkit/live/project/continuity_project.h"

#include <stdlib.h>

#include <climits>
#include <memory>
#include <nlohmann/json.hpp>

#include "qevkit/foundation/core/lexical_path.h"
#include "qevkit/foundation/core/sha256_hex.h"

namespace qevkit {

namespace {

std::optional<std::string> realPath(const std::string& path) {
    // With a null buffer, `realpath` allocates the result itself, and the `unique_ptr` releases it
    // with `free`. A failure such as a folder that does not exist gives nullopt, which sends
    // `make` to the lexical absolute form.
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

// "~" means the home folder only when one is known.
std::string withHomeExpanded(const std::string& path, std::string_view home) {
    return home.empty() ? path : LexicalPath::expandHome(path, home);
}

// The checks run in the order id, label, commonDir, so the first failing one is the error
// reported.
template <class Json>
std::expected<ContinuityProject, ContinuityProject::DecodeError> decode(const Json& value) {
    using E = ContinuityProject::DecodeError;
    if (!value.is_object()) return std::unexpected(E::notAnObject);
    auto id = value.find("id");
    if (id == value.end() || !id->is_string()) return std::unexpected(E::missingId);
    auto label = value.find("label");
    if (label == value.end() || !label->is_string()) return std::unexpected(E::missingLabel);
    ContinuityProject p{id->template get<std::string>(), label->template get<std::string>(), std::nullopt};
    auto common = value.find("commonDir");
    // A null "commonDir" is read the same as a missing one, and both leave the optional empty.
    if (common != value.end() && !common->is_null()) {
        if (!common->is_string()) return std::unexpected(E::badCommonDir);
        p.commonDir = common->template get<std::string>();
    }
    return p;
}

}  // namespace

std::string ContinuityProject::hash16(std::string_view text) { return sha256Hex(text).substr(0, 16); }

std::string ContinuityProject::labelForCommonDir(std::string_view commonDir) {
    std::string last = LexicalPath::lastComponent(commonDir);
    // "/src/app/.git" has the last component ".git", and the parent "/src/app" gives "app". For
    // "/.git" the parent has no last component, so the label is "/".
    if (last == ".git") {
        std::string holder = LexicalPath::lastComponent(LexicalPath::parentFolder(commonDir));
        return holder.empty() ? "/" : holder;
    }
    // "tools.git" (9 bytes) gives "tools". The size check keeps a plain ".git" out of this branch,
    // although the branch above already takes it.
    if (last.size() > 4 && last.ends_with(".git")) return last.substr(0, last.size() - 4);
    return last;
}

ContinuityProject ContinuityProject::make(const std::optional<std::string>& commonDir, const std::string& fallbackPath,
                                          std::string_view home) {
    // The common folder is not resolved, so two spellings of the same folder produce two different
    // ids.
    if (commonDir && !commonDir->empty()) return {hash16(*commonDir), labelForCommonDir(*commonDir), *commonDir};
    const std::string expanded = withHomeExpanded(fallbackPath, home);
    // realPath fails for a path that does not exist, so that case falls back to the lexical
    // absolute form.
    std::string resolved = realPath(expanded).value_or(LexicalPath::absolute(expanded));
    return {hash16(resolved), LexicalPath::lastComponentOrRoot(resolved), std::nullopt};
}

nlohmann::ordered_json ContinuityProject::toJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["id"] = id;
    out["label"] = label;
    if (commonDir) out["commonDir"] = *commonDir;
    return out;
}

std::expected<ContinuityProject, ContinuityProject::DecodeError> ContinuityProject::fromJson(
    const nlohmann::json& value) {
    return decode(value);
}

std::expected<ContinuityProject, ContinuityProject::DecodeError> ContinuityProject::fromJson(
    const nlohmann::ordered_json& value) {
    return decode(value);
}

}  // namespace qevkit

std::size_t std::hash<qevkit::ContinuityProject>::operator()(const qevkit::ContinuityProject& p) const noexcept {
    std::size_t h = std::hash<std::string>{}(p.id);
    // Each mix folds a value into h together with shifted copies of h, so the result depends on
    // the order of the fields.
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(p.label));
    // The presence flag is mixed in on its own, so an absent commonDir and a present empty one
    // hash differently.
    mix(p.commonDir ? 1 : 0);
    if (p.commonDir) mix(std::hash<std::string>{}(*p.commonDir));
    return h;
}
