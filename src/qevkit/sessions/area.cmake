vantorel_area(sessions DEPS core continuity)
