vantorel_area(DEPS ivukit_facts_sheet ivukit_brain_context ivukit_wording_speakability ivukit_personas_cast
              ivukit_personas_narration qevkit_decisions_record qevkit_bylaw_reach qevkit_foundation_l10n
              qevkit_review_lexicon qevkit_review_plain qevkit_review_records qevkit_review_seats)
