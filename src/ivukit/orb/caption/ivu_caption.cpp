/*
 * Turns a caption into the card's words and flags, looking up each fixed label in the given
 * localisation.
 */
#include "ivukit/orb/caption/ivu_caption.h"

namespace ivukit {

IvuCaptionFace IvuCaptionFace::of(const IvuCaption& caption, const qevkit::L10n& l10n) {
    IvuCaptionFace face;
    face.eyebrow = caption.project;
    if (caption.project) {
        face.state = caption.state;
        // The not-measured label appears only for a caption about a project whose state is
        // unknown; without a project, neither the state nor the label is set.
        if (!caption.state) face.notMeasured = l10n.t("qev.honest.notMeasured");
    }
    face.line = caption.line;
    if (const auto* shown = std::get_if<IvuCaption::Shown>(&caption.voice)) {
        face.voiceWord = l10n.t("qev.ivu.caption.shown");
        face.spoken = false;
        face.footnote = shown->why;
        face.showsMute = false;
    } else {
        face.voiceWord = l10n.t("qev.ivu.panel.state.speaking");
        face.spoken = true;
        face.footnote = l10n.t("qev.ivu.panel.soundOn");
        face.showsMute = true;
    }
    return face;
}

}  // namespace ivukit
