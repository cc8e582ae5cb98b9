vantorel_area(DEPS brain/local brain/router brain/patterns wording/spoken wording/words qevkit_review_seats
              qevkit_foundation_core qevkit_foundation_l10n)
