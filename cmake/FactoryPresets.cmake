# The factory presets: resources/presets/factory_presets.txt is turned into one scrambled .hm10
# file per row by hollowmarch-make-presets (tools/make-presets) at build time, and those files
# join the BinaryData table. No preset file is kept in the source tree.
#
# The resource table's generator checks at configure time that its inputs exist, and re-runs
# only when its list of inputs changes. So the output names are derived here from the table,
# placeholders stand in for them until the first build, and the table's generation is made to
# depend on the files themselves once it has been declared (end of the top-level directory).
set(HM_PRESET_TABLE "${CMAKE_SOURCE_DIR}/resources/presets/factory_presets.txt")
set(HM_PRESET_DIR "${CMAKE_BINARY_DIR}/factory_presets")
file(MAKE_DIRECTORY "${HM_PRESET_DIR}")

# Adding or renaming a row changes the file list, so the table is a configure input.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${HM_PRESET_TABLE}")

set(HM_GENERATED_PRESETS)
file(STRINGS "${HM_PRESET_TABLE}" hm_preset_lines)
foreach(line IN LISTS hm_preset_lines)
    # Comments, category lines and malformed rows name no file; the generator reports the latter.
    if(line MATCHES "^[ \t]*(#|$)" OR line MATCHES "^category[ \t]*\\|" OR NOT line MATCHES "\\|")
        continue()
    endif()
    string(FIND "${line}" "|" bar)
    string(SUBSTRING "${line}" 0 ${bar} title)
    string(STRIP "${title}" title)
    # The stem rule of FactoryTable::stemOf: lower case, spaces become underscores.
    string(TOLOWER "${title}" stem)
    string(REPLACE " " "_" stem "${stem}")
    set(file "${HM_PRESET_DIR}/${stem}.hm10")
    if(NOT EXISTS "${file}")
        file(TOUCH "${file}")
    endif()
    list(APPEND HM_GENERATED_PRESETS "${file}")
endforeach()

# Sanitizer and fuzzing builds can borrow the generator of a plain build instead of compiling
# their own, instrumented copy of everything it links.
set(HM_PRESET_GENERATOR "" CACHE FILEPATH "An already built hollowmarch-make-presets to use instead of building one")
if(HM_PRESET_GENERATOR)
    set(hm_preset_generator "${HM_PRESET_GENERATOR}")
else()
    set(hm_preset_generator hollowmarch-make-presets)
endif()

add_custom_command(OUTPUT ${HM_GENERATED_PRESETS}
    COMMAND "${hm_preset_generator}" "${HM_PRESET_TABLE}" "${HM_PRESET_DIR}"
    DEPENDS "${hm_preset_generator}" "${HM_PRESET_TABLE}"
    COMMENT "Generating the factory presets"
    VERBATIM)

list(APPEND HM_PRESET_FILES ${HM_GENERATED_PRESETS})

function(hm_generate_binary_data_after_presets)
    if(NOT TARGET HollowmarchData)
        return()
    endif()
    # The presets are made before the resource table is compiled ...
    add_custom_target(HollowmarchFactoryPresets DEPENDS ${HM_GENERATED_PRESETS})
    add_dependencies(HollowmarchData HollowmarchFactoryPresets)
    # ... and the table is generated again when a preset's bytes change. Its generated sources are
    # read from the target; if a new framework stopped producing them by a custom command, APPEND
    # would stop the configuration with an error instead of leaving stale presets embedded.
    get_target_property(table_sources HollowmarchData SOURCES)
    list(GET table_sources 0 first_output)
    add_custom_command(OUTPUT "${first_output}" APPEND DEPENDS ${HM_GENERATED_PRESETS})
endfunction()
cmake_language(DEFER CALL hm_generate_binary_data_after_presets)
