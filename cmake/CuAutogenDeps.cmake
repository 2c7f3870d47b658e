# With globbed sources, Ninja does not rerun moc when a header is added (the
# autogen step's dependency file lists only the headers it saw). When the glob
# result changes, drop the autogen time stamp so moc looks at the tree again.
function(cu_autogen_depends_on_sources target)
    string(REPLACE ";" "\n" listing "${ARGN}")
    set(listfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    set(previous "")
    if(EXISTS ${listfile})
        file(READ ${listfile} previous)
    endif()
    if(NOT previous STREQUAL "${listing}\n")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
        file(WRITE ${listfile} "${listing}\n")
    endif()
endfunction()
