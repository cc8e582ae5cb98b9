target_include_directories(${bench_target} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
target_link_libraries(${bench_target} PRIVATE ivukit_ui_nebula_canvas Qt6::Widgets)
