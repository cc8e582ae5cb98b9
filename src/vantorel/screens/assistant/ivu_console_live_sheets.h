#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vantorel/screens/assistant/ivu_console_window.h"

namespace ivukit {
class IvuExplicitCorpusSync;
class IvuLengthModel;
class IvuLexicon;
}  // namespace ivukit

namespace qevkit {
class SharedSettings;
}

namespace vantorel {

// What the running application's sheets need beyond the console.
struct IvuConsoleLiveSheetParts {
    // The process's console when a sheet opens.
    std::function<IvuConsole*()> console;
    // The notes vault's root and the lane bus's, where the day is read.
    std::function<std::string()> vaultRoot;
    std::string busRoot;
    // The process's answer length, shared with the settings form.
    std::shared_ptr<ivukit::IvuLengthModel> length;
    std::shared_ptr<const qevkit::SharedSettings> shared;
    // The voice's lexicon, which the name sync keeps.
    std::shared_ptr<ivukit::IvuLexicon> lexicon;
    std::string writer;
    // The explicit-word synchroniser; none: the console's own.
    ivukit::IvuExplicitCorpusSync* corpus = nullptr;
};

// The assistant window's sheets over the console: the day brief read afresh
// at each opening and its button, the voices compared over the voice
// runtime, and the settings sheet over the runtime, the shared answer
// length and the kept conversation. A sheet whose console parts are missing
// is not made.
IvuConsoleSheets ivuConsoleLiveSheets(IvuConsoleLiveSheetParts parts);

// Whether the settings sheet's clear button is offered: the conversation
// has turns, or the kept one cannot be read (so that it can be cleared).
bool ivuConsoleHistoryClearable(const IvuConsole& console);

}  // namespace vantorel
