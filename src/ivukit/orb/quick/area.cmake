vantorel_area(DEPS orb/placement ivukit_voice_settings)
