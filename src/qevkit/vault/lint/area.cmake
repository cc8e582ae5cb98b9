vantorel_area(DEPS foundation/core vault/text vault/model vault/disk vault/render vault/compile)
