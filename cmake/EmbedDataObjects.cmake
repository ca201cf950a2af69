# Compiles every src/**/dataobjects/*.xml into the program, so that the
# catalogue finds the data objects without a run-time path.
# Include mode: tovu_embed_dataobjects(TARGET) adds the generated source.
# Script mode (-P): writes OUT from the files under SRC.
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*/dataobjects/*.xml")
  list(SORT files)
  set(body "// Generated from src/**/dataobjects/*.xml; do not edit.\n#include \"runtime/dw/catalogue.h\"\n\nnamespace tovu::dw {\n\nconst std::vector<EmbeddedDefinition>& embeddedDefinitions()\n{\n    static const std::vector<EmbeddedDefinition> defs = {\n")
  foreach(f IN LISTS files)
    file(READ "${SRC}/${f}" xml)
    string(APPEND body "        {\"${f}\", R\"tovuxml(${xml})tovuxml\"},\n")
  endforeach()
  string(APPEND body "    };\n    return defs;\n}\n\n} // namespace tovu::dw\n")
  if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
  endif()
  if(NOT old STREQUAL body)
    file(WRITE "${OUT}" "${body}")
  endif()
  return()
endif()

function(tovu_embed_dataobjects target)
  file(GLOB_RECURSE xmls CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*/dataobjects/*.xml")
  set(out "${CMAKE_BINARY_DIR}/generated/dataobjects_embedded.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -DOUT=${out}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedDataObjects.cmake
    DEPENDS ${xmls} "${CMAKE_SOURCE_DIR}/cmake/EmbedDataObjects.cmake"
    COMMENT "Embedding data object definitions" VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
