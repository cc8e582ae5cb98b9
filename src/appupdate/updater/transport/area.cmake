vantorel_area(DEPS net/https qevkit_foundation_files)
