vantorel_area(DEPS vault/model vault/compile)
