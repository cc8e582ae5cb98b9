vantorel_area(DEPS foundation/core foundation/loadstate foundation/redaction export/rows team/enrolment live/agents live/sessions review/config review/status)
