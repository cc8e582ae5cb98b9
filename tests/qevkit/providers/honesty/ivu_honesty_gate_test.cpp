/*
 * Tests IvuHonestyGate: its fixed list of model names, how containsModelName spots a name in text
 * with an optional locale, and how pathOrAddress pulls a path, web address or mail address out of
 * text or returns nullopt.
 */
#include <gtest/gtest.h>

#include "qevkit/providers/honesty/ivu_honesty_gate.h"

namespace {

namespace Gate = qevkit::IvuHonestyGate;

TEST(IvuHonestyGate, ModelNames) {
    // The list holds 22 names, from "gemma" to "ai model".
    EXPECT_EQ(Gate::modelNames().size(), 22u);
    EXPECT_EQ(Gate::modelNames().front(), "gemma");
    EXPECT_EQ(Gate::modelNames().back(), "ai model");
    struct Case {
        const char* text;
        const char* name;
        std::optional<std::string_view> locale;
        bool expected;
    };
    // A match ignores case and may be followed by digits ("gpt4o", "llama3.1") but not by letters
    // ("opusculum", "claudette"). A hyphen matches a space in "language model". Under "es" a
    // lowercase "llama" is not counted, but "Llama" is; under "it", "llama 3" counts. With no
    // locale, the plain word counts.
    const Case cases[] = {
        {"try gpt4o today", "gpt", std::nullopt, true},
        {"GPT is here", "gpt", std::nullopt, true},
        {"llama3.1 runs", "llama", std::nullopt, true},
        {"a large language-model said", "language model", std::nullopt, true},
        {"the opusculum", "opus", std::nullopt, false},
        {"claudette", "claude", std::nullopt, false},
        {"una llama", "llama", "es", false},
        {"una Llama", "llama", "es", true},
        {"una llama 3", "llama", "it", true},
        {"una llama", "llama", std::nullopt, true},
    };
    // Text and name are streamed into the failure so the failing row is clear.
    for (const Case& c : cases)
        EXPECT_EQ(Gate::containsModelName(c.text, c.name, c.locale), c.expected) << c.text << " / " << c.name;
}

// Cases show what pathOrAddress accepts and returns. Surrounding brackets and a final full stop
// are stripped. "and/or", "24/7", "TCP/IP", "docs/178" and a bare file name are not paths. Web
// addresses, Windows and tilde paths, dotted folders, mail addresses and a/b/c are returned.
// Fullwidth slashes come back as ASCII '/'.
TEST(IvuHonestyGate, PathOrAddress) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"see (docs/notes.md).", "docs/notes.md"},
        {"this and/or that", std::nullopt},
        {"open 24/7", std::nullopt},
        {"notes.md alone", std::nullopt},
        {"TCP/IP and docs/178", std::nullopt},
        {"at https://example.com/x now", "https://example.com/x"},
        {"C:\\Users\\me", "C:\\Users\\me"},
        {"in ~/code", "~/code"},
        {"under src/.git/hooks", "src/.git/hooks"},
        {"mail me@example.org please", "me@example.org"},
        {"a/b/c", "a/b/c"},
        {"full\uFF0Fwidth\uFF0Fpath", "full/width/path"},
        {"plain words only", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Gate::pathOrAddress(c.text), c.expected) << c.text;
}

}  // namespace
