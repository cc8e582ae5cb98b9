vantorel_area(DEPS providers/browser providers/detection providers/endpoints providers/signin providers/vault
              ivukit_engineform_services ivukit_facts_sheet qevkit_foundation_process)
