vantorel_area(LIBS ICU::uc ICU::i18n OpenSSL::Crypto)
target_compile_definitions(qevkit_foundation_core PRIVATE
  VANTOREL_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
