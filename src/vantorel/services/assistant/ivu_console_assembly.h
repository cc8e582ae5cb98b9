#pragma once
#include <memory>
#include <string>

#include "ivukit/brain/local/ivu_model_transport.h"
#include "ivukit/wording/spoken/ivu_lexicon.h"
#include "vantorel/services/assistant/ivu_console.h"

namespace vantorel {

// The assistant as this application puts it together at start-up, on the
// GUI thread: the voice (player, speech output, listener slot, runtime), the
// microphone posture with the desktop's hot keys and its ends (sleep, lock,
// another user), the host lease's release request over the session bus, the
// ask session (the providers' engine chosen on a worker, the console's facts,
// the speech-pattern hooks) with its history kept, and the console over them.
// Nothing here reads a file on the GUI thread but the settings, which the
// runtime loads once.
struct IvuConsoleAssembly {
    struct Inputs {
        std::string home;
        std::string supportFolder;                     // $XDG_DATA_HOME/Vantorel
        std::string installPrefix;                     // the prefix of the installed layout
        std::shared_ptr<qevkit::Scheduler> scheduler;  // the GUI thread's
        std::function<void(std::function<void()>)> worker;
        std::shared_ptr<ivukit::IvuContextProviding> context;
        // How the voice pronounces the assistant's name; none: a plain lexicon.
        std::shared_ptr<const ivukit::IvuLexicon> lexicon;
        // None: the system clock.
        std::shared_ptr<const qevkit::Clock> clock;
        // How the local model server is reached; none: at its own address.
        std::shared_ptr<ivukit::IvuModelTransport> modelTransport;
    };

    // Keeps the desktop services the parts lean on for as long as the console.
    struct Held;
    std::shared_ptr<Held> held;
    std::unique_ptr<IvuConsole> console;

    static IvuConsoleAssembly make(Inputs inputs);
};

}  // namespace vantorel
