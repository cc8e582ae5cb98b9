vantorel_area(DEPS foundation/core foundation/files surfaces/json surfaces/paths surfaces/shellwords)
