#pragma once
#include "vantorel/state/navigation/raw_names.h"

namespace vantorel {

// The panes of the decisions destination.
enum class DecisionsPane { drift, journey, evidence };
inline constexpr RawNames<DecisionsPane, 3> decisionsPaneNames{{{
    {DecisionsPane::drift, "drift"},
    {DecisionsPane::journey, "journey"},
    {DecisionsPane::evidence, "evidence"},
}}};

// The panes of the findings destination.
enum class FindingsPane { review, radar, evidence };
inline constexpr RawNames<FindingsPane, 3> findingsPaneNames{{{
    {FindingsPane::review, "review"},
    {FindingsPane::radar, "radar"},
    {FindingsPane::evidence, "evidence"},
}}};

// The research lenses the evidence pane of the findings destination shows.
enum class ResearchLens { evidence, collections, savedSearches, researchRuns };
inline constexpr RawNames<ResearchLens, 4> researchLensNames{{{
    {ResearchLens::evidence, "evidence"},
    {ResearchLens::collections, "collections"},
    {ResearchLens::savedSearches, "savedSearches"},
    {ResearchLens::researchRuns, "researchRuns"},
}}};

// The tabs of the tray popup.
enum class PopupTab { live, kestrune, audit };
inline constexpr RawNames<PopupTab, 3> popupTabNames{{{
    {PopupTab::live, "live"},
    {PopupTab::kestrune, "kestrune"},
    {PopupTab::audit, "audit"},
}}};

// The panes of the team destination.
enum class TeamPane { thisComputer, devices, org, accountsSpend, crew };

}  // namespace vantorel
