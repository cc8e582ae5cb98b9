#pragma once
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace qevkitui {

// A symbol drawn with a glyph of the Material Design icon font.
struct SymbolGlyph {
    std::string_view materialName;  // the glyph's name in the font
    char32_t codepoint;
    bool near;  // the glyph stands in for a symbol the font has no exact match for
};

struct SymbolGlyphRow {
    std::string_view symbolName;
    SymbolGlyph glyph;
};

// The one table from symbol names to glyphs. A symbol the screens use must
// have a row here: there is no blank fallback.
std::span<const SymbolGlyphRow> symbolGlyphTable();
std::optional<SymbolGlyph> glyphForSymbol(std::string_view symbolName);

// Symbols a view asked for that have no row: each is logged once and drawn
// as nothing. Screen tests assert this stays empty.
void noteSymbolWithoutGlyph(const std::string& symbolName);
std::set<std::string> symbolsWithoutGlyph();

}  // namespace qevkitui
