# cu_add_test(<source>): one Qt Test executable per behaviour group, named after
# its source file, run offscreen in a working directory of its own.
function(cu_add_test source)
    get_filename_component(name ${source} NAME_WE)
    get_filename_component(dir ${source} DIRECTORY)
    file(RELATIVE_PATH group ${CMAKE_CURRENT_SOURCE_DIR} ${dir})
    string(REPLACE "/" "_" group "${group}")
    set(target "${group}_${name}")
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE cutestsupport)
    set(workdir ${CMAKE_CURRENT_BINARY_DIR}/work/${target})
    file(MAKE_DIRECTORY ${workdir})
    add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${workdir})
    set_tests_properties(${target} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
