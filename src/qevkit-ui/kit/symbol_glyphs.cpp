/*
 * Maps kit symbol names to glyphs of the icon font through one constant table, and records symbol
 * names that have no row. glyphForSymbol scans the table in order. noteSymbolWithoutGlyph and
 * symbolsWithoutGlyph share a set of missing names, guarded by one mutex so views on any thread
 * can report into it and tests can read it. Each missing name is logged the first time it is
 * noted.
 */
#include "qevkit-ui/kit/symbol_glyphs.h"

#include <mutex>

#include "qevkit/foundation/core/log.h"

namespace qevkitui {
namespace {

// Each row pairs a symbol name with its glyph's name, codepoint and near flag. Several symbol
// names can share one glyph. Order matters only for lookup: the first row with a matching name
// wins, so a name repeated further down would never be reached. A new symbol needs a row here, or
// its views draw nothing and are noted as missing.
constexpr SymbolGlyphRow kRows[] = {
    {"person.3.fill", {"groups", 0xF233, false}},
    {"sparkles", {"auto_awesome", 0xE65F, false}},
    {"waveform.circle.fill", {"graphic_eq", 0xE1B8, true}},
    {"play.circle.fill", {"play_circle", 0xE1C4, false}},
    {"stop.circle.fill", {"stop_circle", 0xEF71, false}},
    {"person.crop.circle.badge.checkmark", {"how_to_reg", 0xE174, true}},
    {"person.2.fill", {"people", 0xE7FB, false}},
    {"point.3.connected.trianglepath.dotted", {"hub", 0xE9F4, true}},
    {"doc.text.magnifyingglass", {"find_in_page", 0xE880, false}},
    {"building.columns.fill", {"account_balance", 0xE84F, false}},
    {"arrow.triangle.branch", {"call_split", 0xE0B6, true}},
    {"folder.fill", {"folder", 0xE2C7, false}},
    {"gearshape.fill", {"settings", 0xE8B8, false}},
    {"gearshape", {"settings", 0xE8B8, false}},
    {"arrow.clockwise", {"refresh", 0xE5D5, false}},
    {"arrow.up.forward.square", {"open_in_new", 0xE89E, false}},
    {"doc.on.doc.fill", {"file_copy", 0xE173, false}},
    {"eye.fill", {"visibility", 0xE8F4, false}},
    {"plus.circle.fill", {"add_circle", 0xE147, false}},
    {"minus.circle.fill", {"remove_circle", 0xE15C, false}},
    {"square.and.arrow.up", {"ios_share", 0xE6B8, false}},
    {"dice.fill", {"casino", 0xEB40, false}},
    {"arrow.right.circle.fill", {"arrow_circle_right", 0xEAAA, false}},
    {"chevron.left", {"chevron_left", 0xE5CB, false}},
    {"speaker.wave.2.fill", {"volume_up", 0xE050, false}},
    {"speaker.slash.fill", {"volume_off", 0xE04F, false}},
    {"checkmark.circle.fill", {"check_circle", 0xE86C, false}},
    {"building.2.fill", {"apartment", 0xEA40, true}},
    {"xmark", {"close", 0xE5CD, false}},
    {"pencil", {"edit", 0xE3C9, false}},
    {"info.circle.fill", {"info", 0xE88E, false}},
    {"person.crop.circle.fill", {"account_circle", 0xE853, false}},
    {"chevron.left.forwardslash.chevron.right", {"code", 0xE86F, false}},
    {"lock.shield.fill", {"security", 0xE32A, true}},
    {"text.magnifyingglass", {"manage_search", 0xF02F, false}},
    {"square.grid.2x2.fill", {"grid_view", 0xE9B0, false}},
    {"clock.fill", {"watch_later", 0xE924, false}},
    {"mic.fill", {"mic", 0xE029, false}},
    // The live board.
    {"moon.zzz", {"bedtime", 0xEF44, true}},
    {"questionmark.folder", {"help_center", 0xF1C0, true}},
    {"eye.slash", {"visibility_off", 0xE8F5, false}},
    {"hourglass", {"hourglass_empty", 0xE88B, false}},
    {"number", {"tag", 0xE9EF, false}},
    {"doc.badge.gearshape", {"description", 0xE873, true}},
    // The application shell.
    {"ellipsis.circle", {"more_horiz", 0xE5D3, true}},
    {"magnifyingglass", {"search", 0xE8B6, false}},
    {"rectangle.stack", {"layers", 0xE53B, true}},
    {"square.stack.3d.up", {"filter_none", 0xE3E0, true}},
    {"square.stack.3d.up.fill", {"layers", 0xE53B, true}},
    {"square.stack.3d.up.slash", {"layers_clear", 0xE53C, true}},
    {"square.stack.3d.up.slash.fill", {"layers_clear", 0xE53C, true}},
    {"scroll.fill", {"description", 0xE873, true}},
    {"shield.lefthalf.filled", {"shield", 0xE9E0, true}},
    {"gauge.with.needle", {"speed", 0xE9E4, true}},
    {"chevron.right", {"chevron_right", 0xE5CC, false}},
    // The crew board's review states.
    {"circle.lefthalf.filled", {"tonality", 0xE427, true}},
    {"checkmark.seal.fill", {"verified_user", 0xE8E8, true}},
    {"circle.fill", {"fiber_manual_record", 0xE061, true}},
    {"circle.dashed", {"radio_button_unchecked", 0xE836, true}},
    {"bolt.horizontal.circle.fill", {"offline_bolt", 0xE932, true}},
    {"bookmark", {"bookmark", 0xE866, false}},
    {"play.circle", {"play_circle_outline", 0xE039, false}},
    {"line.3.horizontal.decrease.circle", {"filter_list", 0xE152, true}},
    {"arrow.uturn.backward.circle.fill", {"restore", 0xE8B3, true}},
    {"square.and.arrow.down.fill", {"file_download", 0xE2C4, true}},
    {"shippingbox", {"inventory_2", 0xE1A1, true}},
    {"flame.fill", {"whatshot", 0xE80E, false}},
    {"clock.arrow.circlepath", {"history", 0xE889, false}},
    // The review console.
    {"antenna.radiowaves.left.and.right", {"sensors", 0xE51E, true}},
    // The review cards, posture gauge, event-bus strip and seat scorecards.
    {"tray", {"inbox", 0xE156, true}},
    {"clock", {"schedule", 0xE8B5, false}},
    {"timer", {"timer", 0xE425, false}},
    {"speedometer", {"speed", 0xE9E4, true}},
    {"exclamationmark.octagon.fill", {"report", 0xE160, false}},
    {"circle.dotted", {"radio_button_unchecked", 0xE836, true}},
    {"circle.slash", {"block", 0xE14B, true}},
    {"chevron.down", {"expand_more", 0xE5CF, false}},
    {"questionmark.circle", {"help_outline", 0xE8FD, false}},
    {"exclamationmark.circle", {"error_outline", 0xE001, false}},
    // The seat views and finding badges.
    {"bell.slash", {"notifications_off", 0xE7F6, false}},
    {"xmark.octagon", {"highlight_off", 0xE888, true}},
    {"xmark.octagon.fill", {"cancel", 0xE5C9, true}},
    {"hand.raised", {"pan_tool", 0xE925, false}},
    {"checkmark", {"check", 0xE5CA, false}},
    {"calendar", {"calendar_today", 0xE935, false}},
    {"minus", {"remove", 0xE15B, false}},
    {"lock.shield", {"security", 0xE32A, true}},
    {"doc.text", {"description", 0xE873, false}},
    {"server.rack", {"dns", 0xE875, true}},
    {"cylinder", {"storage", 0xE1DB, true}},
    {"network", {"language", 0xE894, true}},
    {"arrow.triangle.2.circlepath", {"sync", 0xE627, false}},
    {"checkmark.circle", {"check_circle_outline", 0xE92D, false}},
    {"quote.bubble", {"format_quote", 0xE244, true}},
    {"curlybraces", {"code", 0xE86F, true}},
    {"scope", {"gps_fixed", 0xE1B3, true}},
    // The kit's own symbols beyond the icon set.
    {"exclamationmark.triangle.fill", {"warning", 0xE002, false}},
    // The session-history screens.
    {"folder", {"folder_open", 0xE2C8, false}},
    {"exclamationmark.triangle", {"warning_amber", 0xF083, false}},
    {"info.circle", {"info_outline", 0xE88F, false}},
    {"square.and.pencil", {"edit_note", 0xE745, true}},
    {"book.closed", {"book", 0xE865, false}},
    {"list.bullet.rectangle", {"list_alt", 0xE0EE, false}},
    {"lightbulb", {"lightbulb_outline", 0xE90F, false}},
    // The settings window's tabs.
    {"person.crop.circle", {"account_circle", 0xE853, false}},
    {"bell", {"notifications", 0xE7F4, false}},
    {"circle.hexagongrid", {"hive", 0xEAA6, true}},
    {"cpu", {"memory", 0xE322, false}},
    {"checkmark.seal", {"verified", 0xEF76, true}},
    {"building.columns", {"account_balance", 0xE84F, false}},
    {"person.3", {"groups", 0xF233, false}},
    // The evidence workspace.
    {"note.text", {"sticky_note_2", 0xF1FC, true}},
    {"arrow.up.right.square", {"open_in_new", 0xE89E, false}},
    {"list.bullet", {"format_list_bulleted", 0xE241, false}},
    {"chevron.up", {"expand_less", 0xE5CE, false}},
    {"arrow.right", {"arrow_forward", 0xE5C8, false}},
    {"rectangle.stack.badge.plus", {"library_add", 0xE02E, true}},
    {"memorychip", {"memory", 0xE322, false}},
    {"externaldrive", {"storage", 0xE1DB, true}},
    {"folder.badge.gearshape", {"folder", 0xE2C7, true}},
    {"mic", {"mic_none", 0xE02A, false}},
    {"lock", {"lock", 0xE897, false}},
    {"character.bubble", {"translate", 0xE8E2, true}},
    {"text.bubble", {"chat", 0xE0B7, true}},
    {"stop.circle", {"stop_circle", 0xEF71, false}},
    // The assistant settings sheet's blocks.
    {"waveform", {"graphic_eq", 0xE1B8, false}},
    {"theatermasks", {"theater_comedy", 0xEA66, false}},
    {"character.cursor.ibeam", {"text_fields", 0xE262, true}},
    {"text.alignleft", {"format_align_left", 0xE236, false}},
    {"speaker.wave.2", {"volume_up", 0xE050, false}},
    {"globe", {"language", 0xE894, false}},
    {"exclamationmark.bubble", {"feedback", 0xE87F, true}},
    // What team enrolment adds.
    {"dot.radiowaves.left.and.right", {"wifi_tethering", 0xE1E2, true}},
    {"key.fill", {"vpn_key", 0xE0DA, true}},
    {"person.badge.minus", {"person_remove", 0xEF66, true}},
    // The team's devices and this computer's lens.
    {"desktopcomputer", {"computer", 0xE30A, false}},
    {"laptopcomputer", {"laptop", 0xE31E, false}},
    {"person.2", {"people_outline", 0xE7FC, false}},
    {"key.slash", {"no_encryption", 0xE641, true}},
    {"largecircle.fill.circle", {"radio_button_checked", 0xE837, false}},
    {"circle", {"radio_button_unchecked", 0xE836, false}},
};

// Guards every read and write of the missing set. It has namespace scope, so it exists before any
// view is built.
std::mutex missingMutex;
// A function-local static, built on first use, so the set exists whenever the first view reports.
// It is reached only while missingMutex is held.
std::set<std::string>& missing() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

// Exposes the whole table as a read-only span over the constant array, for callers that check or
// list every row. The span stays valid for the program's life because the array is static.
std::span<const SymbolGlyphRow> symbolGlyphTable() { return kRows; }

// Runs a linear scan over every row and compares by string content. The cost grows with the table
// and is paid on each call, including each paint. A name with no row, including an empty one,
// yields nullopt.
std::optional<SymbolGlyph> glyphForSymbol(std::string_view symbolName) {
    for (const auto& row : kRows)
        if (row.symbolName == symbolName) return row.glyph;
    return std::nullopt;
}

void noteSymbolWithoutGlyph(const std::string& symbolName) {
    std::lock_guard lock(missingMutex);
    // insert(...).second is true only when the name was not yet in the set, so each missing name
    // is logged once however many views ask for it. A second view with the same name adds nothing
    // and logs nothing.
    if (missing().insert(symbolName).second)
        qevkit::Log::application("icons").error("no glyph for symbol " + symbolName);
}

// Returns a copy taken under the lock, so the caller can iterate it while other threads keep
// noting names.
std::set<std::string> symbolsWithoutGlyph() {
    std::lock_guard lock(missingMutex);
    return missing();
}

}  // namespace qevkitui
