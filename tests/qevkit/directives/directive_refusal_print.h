#pragma once
#include <ostream>

#include "qevkit/directives/issuer/directive_issuer.h"

// GoogleTest prints a refusal by its description.
namespace qevkit {
inline void PrintTo(const DirectiveRefusal& refusal, std::ostream* out) { *out << refusal.description(); }
}  // namespace qevkit
