#pragma once
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ivukit/wording/spoken/ivu_persona.h"

namespace ivukit {

// The fourteen shipped personas: one JSON text compiled in, validated at
// load. Every consumer loads it when it needs it and survives a failed load
// in its own way.
namespace IvuPersonaDefaults {

struct LoadError {
    enum class Kind { badRow, duplicateId, notJSON };
    Kind kind = Kind::notJSON;
    int row = 0;       // badRow
    std::string text;  // badRow: the reason; duplicateId: the id
    bool operator==(const LoadError&) const = default;
};

// The shipped table text.
std::string_view json();
inline constexpr std::string_view defaultId = "ivu";
inline constexpr std::string_view freshId = "fresh";
inline constexpr std::string_view qevPipelineBundleId = "com.marquent.qevpipeline";
// This application's default persona.
inline constexpr std::string_view hostDefaultId = "ivu";

// The personas of a table text in row order; the first failing row ends the
// load and no part of a table is returned.
std::expected<std::vector<IvuPersona>, LoadError> load(std::string_view text);
// Each persona's shipped casts, by id; the load's error passed on.
std::expected<std::map<std::string, std::map<std::string, IvuCast>>, LoadError> shippedCasting(
    std::string_view text = json());

std::string defaultIdFor(const std::optional<std::string>& bundleId, const std::optional<std::string>& executable);

// The voice's choice of persona: the wanted id, else the default id, else
// "ivu", else a persona with the wanted id and every rule at its default; a
// table that fails to load counts as empty.
IvuPersona resolve(const std::optional<std::string>& personaId, std::string_view defaultPersonaId,
                   std::string_view text = json());
// The panel's list: the table in order, or the one persona "ivu" when the
// table fails to load.
std::vector<IvuPersona> panelPersonas(std::string_view text = json());

}  // namespace IvuPersonaDefaults

}  // namespace ivukit
