vantorel_area(DEPS foundation/core foundation/l10n foundation/settings foundation/files foundation/design
  foundation/toolpaths live/inventory continuity/handoff continuity/autohandoff surfaces/selftracking
  runtime/buildprobe)
