vantorel_area(DEPS updater/trust qevkit_foundation_core qevkit_foundation_files qevkit_foundation_process
              LIBS vantorel_libarchive_headers OpenSSL::Crypto)
