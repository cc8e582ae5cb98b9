# Holds no code of its own: the hostile-input test program links the readers
# it exercises.
vantorel_area(robustness DEPS core)
