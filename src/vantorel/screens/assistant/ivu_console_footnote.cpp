/*
 * Builds the line under the assistant's composer from the current engine pick. With nothing
 * chosen, or with Ollama chosen, it is the plain footnote. Otherwise it is a localised line naming
 * the local server or the cloud provider, joined with its model.
 */
#include "vantorel/screens/assistant/ivu_console_footnote.h"

#include "qevkit/providers/catalog/zephra_ai_brand_names.h"

namespace vantorel {

namespace {

// Joins the name and the model with " · ": "X" and "m" give "X · m". An absent or empty model
// gives the name alone, and an empty name gives the model alone.
std::string footnoteEngine(std::string name, const std::optional<std::string>& model) {
    if (!model || model->empty()) return name;
    return name.empty() ? *model : name + " · " + *model;
}

}  // namespace

std::string ivuConsoleFootnote(const qevkit::ZephraAIPickState& pick, const qevkit::L10n& l10n) {
    if (pick.kind != qevkit::ZephraAIPickState::Kind::chosen || !pick.pick) return l10n.t("vl.ivu.panel.footnote");
    if (const auto* local = pick.pick->local()) {
        if (local->app == qevkit::ZephraAILocalApp::ollama) return l10n.t("vl.ivu.panel.footnote");
        std::string name(qevkit::ZephraAILocalApps::brandName(local->app));
        // A local app with no brand name is named by its port, so port 8080 puts 8080 into the
        // custom-server text.
        if (name.empty()) name = l10n.t("qev.zephraai.local.customServer", {{"port", std::to_string(local->port)}});
        // A local pick without a model shows the default local model's name.
        const std::string model = local->model.value_or(std::string(qevkit::ZephraAIDefaults::localModel));
        return l10n.t("vl.ivu.panel.footnoteLocalServer", {{"engine", footnoteEngine(std::move(name), model)}});
    }
    // A chosen pick that is not local is read here as a provider pick.
    const auto& provider = *pick.pick->provider();
    const std::string raw(qevkit::rawValue(provider.provider));
    const auto& brands = qevkit::ZephraAIBrandNames::providerNames();
    // The provider's raw value is looked up among the brand names; a value the table lacks is
    // shown as it is.
    const auto brand = brands.find(raw);
    return l10n.t("vl.ivu.panel.footnoteProvider",
                  {{"engine", footnoteEngine(brand != brands.end() ? brand->second : raw, provider.model)}});
}

}  // namespace vantorel
