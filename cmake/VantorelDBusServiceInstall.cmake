# Run by `cmake --install` (and CPack): writes the session bus's service
# file for the application id with the installed program's path, then
# installs it. vantorel_bindir, vantorel_datadir and vantorel_stage are set
# by the install code before it.
foreach(folder bindir datadir)
  if(IS_ABSOLUTE "${vantorel_${folder}}")
    set(full_${folder} "${vantorel_${folder}}")
  else()
    set(full_${folder} "${CMAKE_INSTALL_PREFIX}/${vantorel_${folder}}")
  endif()
endforeach()
# Each install writes its own copy: two at once may name different prefixes.
string(TIMESTAMP install_time "%s%f")
string(RANDOM LENGTH 16 install_tag)
string(APPEND install_tag "-${install_time}")
set(staged "${vantorel_stage}/${install_tag}/com.zephraai.Vantorel.service")
file(WRITE "${staged}" "[D-BUS Service]\nName=com.zephraai.Vantorel\nExec=${full_bindir}/vantorel\n")
file(INSTALL DESTINATION "${full_datadir}/dbus-1/services" TYPE FILE FILES "${staged}")
file(REMOVE_RECURSE "${vantorel_stage}/${install_tag}")
