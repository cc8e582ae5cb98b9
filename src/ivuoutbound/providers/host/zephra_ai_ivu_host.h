#pragma once
#include <functional>
#include <string>

#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivuoutbound/providers/engines/zephra_ai_local_server_engine.h"
#include "ivuoutbound/providers/engines/zephra_ai_provider_engine.h"
#include "qevkit/providers/catalog/zephra_ai_pick.h"
#include "qevkit/shared/settings/shared_settings.h"

namespace ivuoutbound::ZephraAIIvuEngines {

using Now = std::function<qevkit::ZephraAIDate()>;

// Which engine answers the assistant's next question, decided from the
// assistant's pick, the key vault and the sign-in record of this moment: the
// assistant's own local brain, an outward engine (a local model server or a
// cloud provider), or a refusal whose text the user reads instead of an
// answer. Never sends anything. Reads the keyring, which may prompt to
// unlock it: call it on a worker, never on the GUI thread.
ivukit::IvuEngineChoice choice(const qevkit::ZephraAIPickState& state, const ZephraAIKeyVault& vault,
                               const KeyReader& read, const Transport& transport, const Now& now = {});

// A provider's connection now, as the provider engine checks it before each
// send. Safe on any worker; it reads the keyring.
SignInReader signInReader(const ZephraAIKeyVault& vault, const Now& now = {});

}  // namespace ivuoutbound::ZephraAIIvuEngines

namespace ivuoutbound::ZephraAIIvuHost {

// The text the assistant says for a refusal, in the user's language.
std::string refusalLine(qevkit::ZephraAIRefusal refusal);

// The choice for the assistant's pick in these shared settings, over the
// desktop keyring and the network. Blocking: on the worker pool only.
ivukit::IvuEngineChoice engine(const qevkit::SharedSettings& shared);

// The ask session's engine source: the choice remade for every question
// from the settings file as it is then. The session must run it on its
// worker (`Collaborators::chooseOnWorker`).
std::function<ivukit::IvuEngineChoice()> source(qevkit::SharedSettings shared);

}  // namespace ivuoutbound::ZephraAIIvuHost
