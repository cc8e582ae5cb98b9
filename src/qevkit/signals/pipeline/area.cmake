vantorel_area(DEPS signals/batch signals/consent foundation/core foundation/files)
