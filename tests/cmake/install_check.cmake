# cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P install_check.cmake
# Installs the build into a temporary prefix and checks the program is there.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(program "${PREFIX}/bin/vantorel")
if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
  message(FATAL_ERROR "${program} was not installed:\n${output}")
endif()
# Not started: once it is the desktop it runs until closed. Executable, and
# every library it needs found from where it was installed.
execute_process(COMMAND test -x "${program}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${program} is not executable")
endif()
# The connectors' installer and emitter, which the program runs from there.
foreach(script connector-install.mjs vl-connector-emit.sh)
  if(NOT EXISTS "${PREFIX}/share/vantorel/connectors/${script}")
    message(FATAL_ERROR "share/vantorel/connectors/${script} was not installed:\n${output}")
  endif()
endforeach()
# The voice sidecar and its voice map and setup check.
foreach(file libexec/vantorel/ivu-voiced share/vantorel/ivu-voice/voices.json share/vantorel/ivu-voice/setup.sh
    share/vantorel/IvuSlang/en-everyday.json)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "${file} was not installed:\n${output}")
  endif()
endforeach()
# The desktop's sound, a module the program opens from <libdir>/vantorel.
file(GLOB audio_module "${PREFIX}/lib*/vantorel/libvantorel-audio.so" "${PREFIX}/lib/*/vantorel/libvantorel-audio.so")
if(NOT audio_module)
  message(FATAL_ERROR "the audio module was not installed under <libdir>/vantorel:\n${output}")
endif()
# The moments' image folder ships without images: moments draw their own art.
if(NOT IS_DIRECTORY "${PREFIX}/share/vantorel/ivu-gifs")
  message(FATAL_ERROR "share/vantorel/ivu-gifs was not installed:\n${output}")
endif()
find_program(LDD ldd)
if(LDD)
  execute_process(COMMAND "${LDD}" "${program}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR output MATCHES "not found")
    message(FATAL_ERROR "${program} misses libraries:\n${output}")
  endif()
  execute_process(COMMAND "${LDD}" ${audio_module} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR output MATCHES "not found")
    message(FATAL_ERROR "${audio_module} misses libraries:\n${output}")
  endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed ${program}")
