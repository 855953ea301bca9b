# Compiles a document into the program as a byte array, so that nothing is read from disk
# at run time:
#
#   vel_embed_document(<out_var> INPUT <file> OUTPUT <generated .cpp>
#                      NAMESPACE <C++ namespace> FUNCTION <accessor name>)
#
# The generated source defines `std::string_view <NAMESPACE>::<FUNCTION>()` returning the
# file's bytes; it is rewritten whenever the file changes. <out_var> receives the path of
# the generated source, to be added to a target's sources.
function(vel_embed_document out_var)
  cmake_parse_arguments(EMBED "" "INPUT;OUTPUT;NAMESPACE;FUNCTION" "" ${ARGN})
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_document.cmake)
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${EMBED_INPUT})
  add_custom_command(
    OUTPUT ${EMBED_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${EMBED_INPUT} -DOUTPUT=${EMBED_OUTPUT} -DSHOWN=${shown}
            -DNAMESPACE=${EMBED_NAMESPACE} -DFUNCTION=${EMBED_FUNCTION} -P ${script}
    DEPENDS ${EMBED_INPUT} ${script}
    COMMENT "Embedding ${shown}"
    VERBATIM)
  set(${out_var} ${EMBED_OUTPUT} PARENT_SCOPE)
endfunction()
