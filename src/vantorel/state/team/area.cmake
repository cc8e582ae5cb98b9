vantorel_area(QT DEPS qevkit_team_enrolment)
