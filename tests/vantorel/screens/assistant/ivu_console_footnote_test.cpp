// The line under the composer names the engine the assistant's pick holds:
// the local model by default, the local app or the provider otherwise.
#include "vantorel/screens/assistant/ivu_console_footnote.h"

#include <gtest/gtest.h>

#include "qevkit/providers/catalog/zephra_ai_brand_names.h"

namespace vantorel {
namespace {

using qevkit::ZephraAIPick;
using qevkit::ZephraAIPickState;

// Table-driven checks of ivuConsoleFootnote. Cases with no `names` expect the standard localized
// line unchanged; the rest expect their engine text and no mention of the local model.
TEST(IvuConsoleFootnote, NamesTheEngineThePickHolds) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    const std::string standard = l10n.t("vl.ivu.panel.footnote");
    // The provider's shown name comes from the brand table, so expectations follow the table's
    // spelling.
    const std::string openRouter = qevkit::ZephraAIBrandNames::providerNames().at("openrouter");
    struct Case {
        const char* name;
        ZephraAIPickState pick;
        std::optional<std::string> names;  // none: the standard line
    };
    // The default local app gives the standard line, the same as no pick or an unreadable one. The
    // other local apps and a custom server are named by app or port plus model, and a provider is
    // named by its shown name, with the model when one is given.
    const std::vector<Case> cases{
        {"not chosen", ZephraAIPickState::notChosen(), std::nullopt},
        {"unreadable", ZephraAIPickState::unreadable("bad"), std::nullopt},
        {"ollama", ZephraAIPickState::chosen(ZephraAIPick::makeLocal(qevkit::ZephraAILocalApp::ollama, 11434,
                                                                     qevkit::ZephraAILoopback::ipv4, "qwen2.5:7b")),
         std::nullopt},
        {"lm studio", ZephraAIPickState::chosen(ZephraAIPick::makeLocal(qevkit::ZephraAILocalApp::lmstudio, 1234,
                                                                        qevkit::ZephraAILoopback::ipv4, "qwen2.5:7b")),
         "LM Studio · qwen2.5:7b"},
        {"another server", ZephraAIPickState::chosen(ZephraAIPick::makeLocal(qevkit::ZephraAILocalApp::custom, 9099,
                                                                             qevkit::ZephraAILoopback::ipv4)),
         "9099 · gemma4:latest"},
        {"provider", ZephraAIPickState::chosen(ZephraAIPick::makeProvider(qevkit::ZephraAIProvider::openrouter,
                                                                          "deepseek/deepseek-v4-flash")),
         openRouter + " · deepseek/deepseek-v4-flash"},
        {"provider without a model",
         ZephraAIPickState::chosen(ZephraAIPick::makeProvider(qevkit::ZephraAIProvider::openrouter)), openRouter},
    };
    for (const Case& c : cases) {
        const std::string line = ivuConsoleFootnote(c.pick, l10n);
        if (!c.names) {
            EXPECT_EQ(line, standard) << c.name;
            continue;
        }
        EXPECT_NE(line.find(*c.names), std::string::npos) << c.name << ": " << line;
        EXPECT_EQ(line.find("with the local model"), std::string::npos) << c.name << ": " << line;
    }
    // A provider answers from off this computer, and the line says so.
    const std::string provider = ivuConsoleFootnote(cases[5].pick, l10n);
    EXPECT_NE(provider.find("leave this computer"), std::string::npos) << provider;
    // Checked separately because "leave this computer" does not contain "on this computer".
    EXPECT_EQ(provider.find("on this computer"), std::string::npos) << provider;
}

}  // namespace
}  // namespace vantorel
