#pragma once
#include <string>

namespace ivukit {

// One line the assistant speaks and captions, with where its words came from.
struct IvuLine {
    struct Provenance {
        enum class Kind { template_, localModel, outboundModel };
        Kind kind = Kind::template_;
        std::string source;  // the catalogue key, or the model source

        static Provenance fromTemplate(std::string key) { return {Kind::template_, std::move(key)}; }
        static Provenance fromLocalModel(std::string name) { return {Kind::localModel, std::move(name)}; }
        static Provenance fromOutboundModel(std::string name) { return {Kind::outboundModel, std::move(name)}; }
        bool operator==(const Provenance&) const = default;
    };

    std::string text;
    std::string personaId;
    Provenance provenance;

    bool operator==(const IvuLine&) const = default;
};

}  // namespace ivukit
