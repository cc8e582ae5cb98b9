# The English floor is compiled from every *.floor.inc file under src/: each
# area keeps the English texts of its own keys beside its code.
file(GLOB_RECURSE floor_parts CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*.floor.inc")
list(SORT floor_parts)
set(floor_body "// Generated at configure time from the *.floor.inc files under src/.\n")
string(APPEND floor_body "#include \"qevkit/foundation/l10n/english_floor.h\"\n\nnamespace qevkit::EnglishFloor {\n\n")
string(APPEND floor_body "std::span<const Entry> entries() {\n    static constexpr Entry kEntries[] = {\n")
foreach(part IN LISTS floor_parts)
  string(APPEND floor_body "#include \"${part}\"\n")
endforeach()
string(APPEND floor_body "    };\n    return kEntries;\n}\n\n}  // namespace qevkit::EnglishFloor\n")
set(floor_generated "${CMAKE_BINARY_DIR}/generated/english_floor_entries.cpp")
file(WRITE "${floor_generated}.new" "${floor_body}")
configure_file("${floor_generated}.new" "${floor_generated}" COPYONLY)

vantorel_area(DEPS foundation/core foundation/files LIBS ICU::uc ICU::i18n)
target_sources(qevkit_foundation_l10n PRIVATE "${floor_generated}")
