vantorel_area(DEPS facts/sheet wording/gates wording/words wording/speakability personas/narration
              qevkit_review_records qevkit_review_plain qevkit_review_lexicon qevkit_review_seats qevkit_crew_store
              qevkit_crew_desk qevkit_foundation_core qevkit_foundation_discovery qevkit_foundation_redaction)
