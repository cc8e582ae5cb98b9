#pragma once
#include <functional>
#include <string>

#include "vantorel/screens/seats/seat_finding_card.h"

class QWidget;

namespace vantorel {

class ReviewConsoleState;

// The parts of the review console that are built apart from its frame: the
// three settings panes, the first-run evidence that stands in for the record
// before any review exists (with the banner of suggested watch roots above
// it), and the two strips of the "This computer" row. Each factory is given
// the console's state and the parent to build into; a factory left empty
// shows a plain placeholder in its place.
struct ReviewConsoleSlots {
    using Factory = std::function<QWidget*(ReviewConsoleState& console, QWidget* parent)>;

    Factory pipelinePane;           // kill switch, scopes, research mode, watch roots
    Factory modelPane;              // provider and models of each scope
    Factory heartbeatPane;          // heartbeat, alerts and notifications, doctor
    Factory firstRunEvidence;       // replaces the ledger while there are no reviews
    Factory suggestedRootsBanner;   // above the record while live roots are suggested
    Factory watchRootsStrip;        // "This computer" row
    Factory harnessInventoryStrip;  // "This computer" row
    Factory directiveBoard;         // above "Go deeper"; left out while empty

    // The action row of one seat finding (copy for an agent, copy the file
    // and line, send to the lane, open in an editor); none leaves it out.
    std::function<QWidget*(const qevkit::QevFindingItem& item, const qevkit::QevReview& review,
                           const FindingSendToLane& sendToLane)>
        findingActions;
    // What an opened ledger line shows under its record panel: the record's
    // review card; none shows the panel alone.
    std::function<QWidget*(const qevkit::QevReview& review, QWidget* parent)> reviewCard;
};

// What a slot shows: the factory's widget, or a placeholder named
// `objectName` that says the part is not built yet.
QWidget* buildSlot(const ReviewConsoleSlots::Factory& factory, ReviewConsoleState& console, QWidget* parent,
                   const char* objectName);

}  // namespace vantorel
