vantorel_area(workerenv DEPS core files process)
