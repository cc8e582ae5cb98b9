#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "ivukit/wording/gates/ivu_wit_gate.h"
#include "ivukit/wording/spoken/ivu_persona.h"
#include "ivukit/wording/spoken/ivu_template.h"
#include "qevkit/foundation/l10n/l10n.h"

namespace ivukit {

// A persona's words, from the voice catalogue under keys made from its id.
namespace IvuPersonaLines {

// "qev.voice.persona." + id + "." + the kind's raw value (or a name).
std::string key(const IvuPersona& persona, IvuTemplateKind kind);
std::string key(const IvuPersona& persona, std::string_view name);

std::optional<std::string> displayName(const IvuPersona& persona, const qevkit::L10n& l10n = qevkit::L10n::shared());
std::optional<std::string> sample(const IvuPersona& persona, const qevkit::L10n& l10n = qevkit::L10n::shared());

// The raw pair for a kind, wit included whenever the catalogue has one.
std::optional<IvuTemplate> templateOf(const IvuPersona& persona, IvuTemplateKind kind,
                                      const qevkit::L10n& l10n = qevkit::L10n::shared());
// The pair to speak now: the wit only when a joke may ride.
std::optional<IvuTemplate> spokenTemplate(const IvuPersona& persona, IvuTemplateKind kind, const IvuSlots& slots,
                                          const qevkit::L10n& l10n = qevkit::L10n::shared());
// The finished line, or none: a wit that does not fill fails the line.
std::optional<std::string> render(const IvuPersona& persona, IvuTemplateKind kind, const IvuSlots& slots,
                                  const qevkit::L10n& l10n = qevkit::L10n::shared());

// The wit gate over the persona's rendered template pair.
IvuWitGate::Verdict checkLine(const IvuPersona& persona, IvuTemplateKind kind, const IvuSlots& slots,
                              const qevkit::L10n& l10n = qevkit::L10n::shared());

}  // namespace IvuPersonaLines

}  // namespace ivukit
