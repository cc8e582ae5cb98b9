/*
 * Turns a confirmation request into the dialog's words and device lines, using shared localisation
 * for the fixed texts. It also filters ticked ids back through that face. teamShortId supplies the
 * short id used in object names and in place of a missing device name.
 */
#include "vantorel/screens/team/kit/team_confirmation_face.h"

#include <algorithm>

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

// Counts characters, not bytes: each step takes one lead byte and any following UTF-8 continuation
// bytes (top bits 10). Example: "abcdefghijk" gives "abcdefgh", while an id of 5 characters, or an
// empty one, is returned whole.
std::string teamShortId(const std::string& id) {
    // Ids are ASCII; a byte cut cannot split a character of theirs, but a
    // stray multi-byte one is kept whole.
    std::size_t end = 0;
    int taken = 0;
    while (end < id.size() && taken < 8) {
        ++end;
        while (end < id.size() && (static_cast<unsigned char>(id[end]) & 0xC0) == 0x80) ++end;
        ++taken;
    }
    return id.substr(0, end);
}

TeamConfirmationFace teamConfirmationFace(const TeamConfirmationRequest& request) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    TeamConfirmationFace face;
    face.title = request.title;
    // An absent or empty subject leaves the consequence alone, with no leading blank lines.
    const bool hasSubject = request.subject && !request.subject->empty();
    face.message = hasSubject ? *request.subject + "\n\n" + request.consequence : request.consequence;
    face.verb = request.verb;
    face.destructive = request.destructive;
    face.cancel = l10n.t("vl.team.cancel");
    face.listsDevices = request.listsDevices;
    if (!request.listsDevices) return face;
    face.devicesHeading = l10n.t("vl.team.confirm.devicesHeading");
    for (const TeamShareCandidate& candidate : request.candidates) {
        TeamConfirmationDevice device;
        device.deviceId = candidate.deviceId;
        device.objectName = "team-confirm-tick-" + teamShortId(candidate.deviceId);
        // A nameless device is shown by its short id followed by an ellipsis.
        device.name = candidate.name.empty() ? teamShortId(candidate.deviceId) + "…" : candidate.name;
        device.fingerprint = candidate.fingerprint;
        // A device without a readable key has nothing to compare: it cannot
        // be confirmed either.
        device.tickable = !candidate.keyChanged && !candidate.fingerprint.empty();
        // The label states which case applies: a tick for a matching fingerprint, a changed key,
        // or no key. A changed key is reported even when the fingerprint is also empty.
        if (device.tickable)
            device.tickLabel = l10n.t("vl.team.confirm.matchesFingerprint");
        else if (candidate.keyChanged)
            device.tickLabel = l10n.t("vl.team.confirm.keyChanged");
        else
            device.tickLabel = l10n.t("vl.team.confirm.noKey");
        face.devices.push_back(std::move(device));
    }
    // With no candidates, the note says nothing is left to confirm instead of explaining what
    // ticking does.
    face.devicesNote =
        face.devices.empty() ? l10n.t("vl.team.confirm.noneToConfirm") : l10n.t("vl.team.confirm.onlyTicked");
    return face;
}

std::vector<std::string> tickedDevices(const TeamConfirmationFace& face, const std::vector<std::string>& ticked) {
    std::vector<std::string> out;
    // The output follows the face's order, not the order of `ticked`, and duplicates in `ticked`
    // add nothing.
    for (const TeamConfirmationDevice& device : face.devices)
        if (device.tickable && std::ranges::find(ticked, device.deviceId) != ticked.end())
            out.push_back(device.deviceId);
    return out;
}

}  // namespace vantorel
