if(NOT TARGET vantorel_qt_opengl)
  # Qt OpenGL linked, its headers found, but its compile definitions kept to
  # itself: they would set this feature's batches apart from the shared
  # precompiled header. Only this area links OpenGL.
  add_library(vantorel_qt_opengl INTERFACE)
  target_link_libraries(vantorel_qt_opengl INTERFACE "$<LINK_ONLY:Qt6::OpenGL>" "$<LINK_ONLY:Qt6::OpenGLWidgets>")
  target_include_directories(
    vantorel_qt_opengl SYSTEM INTERFACE "$<TARGET_PROPERTY:Qt6::OpenGL,INTERFACE_INCLUDE_DIRECTORIES>"
                                        "$<TARGET_PROPERTY:Qt6::OpenGLWidgets,INTERFACE_INCLUDE_DIRECTORIES>")
endif()
vantorel_area(QT DEPS ivukit_orb_nebula ivukit_orb_motion qevkit_ui_kit LIBS vantorel_qt_opengl)
