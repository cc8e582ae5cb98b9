/*
 * Turns the spend model's chip into the tray popup's face: text and help carry over, and each tone
 * maps one to one, so unknown stays unknown.
 */
#include "vantorel/shell/app/spend_chip_face.h"

namespace vantorel {

SpendChipFace spendChipFace(const qevkit::SpendGlanceChip& chip) {
    SpendChipFace face{chip.text, SpendChipFace::Tone::unknown, chip.help};
    switch (chip.tone) {
        case qevkit::SpendGlanceTone::unknown: break;
        case qevkit::SpendGlanceTone::ok: face.tone = SpendChipFace::Tone::ok; break;
        case qevkit::SpendGlanceTone::near: face.tone = SpendChipFace::Tone::near; break;
        case qevkit::SpendGlanceTone::blocked: face.tone = SpendChipFace::Tone::blocked; break;
    }
    return face;
}

}  // namespace vantorel
