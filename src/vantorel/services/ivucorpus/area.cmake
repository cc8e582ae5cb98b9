vantorel_area(QT DEPS services/workers services/teamcloud ivukit_wording_explicit qevkit_team_cloud
              qevkit_foundation_keychain)
