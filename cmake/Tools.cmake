# Command-line tools shipped with the product or used by the build.
file(GLOB HM_TOOL_DIRS LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/tools/*")
foreach(dir ${HM_TOOL_DIRS})
    if(IS_DIRECTORY "${dir}" AND EXISTS "${dir}/CMakeLists.txt")
        add_subdirectory("${dir}")
    endif()
endforeach()
