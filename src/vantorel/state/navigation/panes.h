#pragma once
#include <span>

#include "qevkit/foundation/core/name_table.h"
#include "qevkit/team/board/team_pane.h"

namespace vantorel {

// The panes of the decisions destination.
enum class DecisionsPane { drift, journey, evidence };
inline constexpr qevkit::EnumName<DecisionsPane> kDecisionsPaneNames[] = {
    {DecisionsPane::drift, "drift"},
    {DecisionsPane::journey, "journey"},
    {DecisionsPane::evidence, "evidence"},
};
constexpr std::span<const qevkit::EnumName<DecisionsPane>> enumNames(DecisionsPane) { return kDecisionsPaneNames; }
static_assert(qevkit::isNameTable(kDecisionsPaneNames));

// The panes of the findings destination.
enum class FindingsPane { review, radar, evidence };
inline constexpr qevkit::EnumName<FindingsPane> kFindingsPaneNames[] = {
    {FindingsPane::review, "review"},
    {FindingsPane::radar, "radar"},
    {FindingsPane::evidence, "evidence"},
};
constexpr std::span<const qevkit::EnumName<FindingsPane>> enumNames(FindingsPane) { return kFindingsPaneNames; }
static_assert(qevkit::isNameTable(kFindingsPaneNames));

// The research lenses the evidence pane of the findings destination shows.
enum class ResearchLens { evidence, collections, savedSearches, researchRuns };
inline constexpr qevkit::EnumName<ResearchLens> kResearchLensNames[] = {
    {ResearchLens::evidence, "evidence"},
    {ResearchLens::collections, "collections"},
    {ResearchLens::savedSearches, "savedSearches"},
    {ResearchLens::researchRuns, "researchRuns"},
};
constexpr std::span<const qevkit::EnumName<ResearchLens>> enumNames(ResearchLens) { return kResearchLensNames; }
static_assert(qevkit::isNameTable(kResearchLensNames));

// The tabs of the tray popup.
enum class PopupTab { live, kestrune, audit };
inline constexpr qevkit::EnumName<PopupTab> kPopupTabNames[] = {
    {PopupTab::live, "live"},
    {PopupTab::kestrune, "kestrune"},
    {PopupTab::audit, "audit"},
};
constexpr std::span<const qevkit::EnumName<PopupTab>> enumNames(PopupTab) { return kPopupTabNames; }
static_assert(qevkit::isNameTable(kPopupTabNames));

// The lenses of the team destination: the team board's own.
using qevkit::TeamPane;

}  // namespace vantorel
