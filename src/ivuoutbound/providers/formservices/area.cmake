vantorel_area(DEPS providers/browser providers/detection providers/endpoints providers/signin providers/vault
              ivukit_engineform_services ivukit_facts_sheet ivuoutbound_http qevkit_foundation_process qevkit_providers_catalog
              qevkit_review_config)
