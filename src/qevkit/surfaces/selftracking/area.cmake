vantorel_area(DEPS foundation/core foundation/files foundation/l10n review/config review/lexicon review/repoconfig surfaces/inbox surfaces/hooks surfaces/json surfaces/paths surfaces/settingswrite)
