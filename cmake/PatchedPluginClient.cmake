# The plug-in formats are built from a patched copy of the framework's plug-in client module, made
# at configure time in the build tree from cmake/patches/juce_plugin_client.patch; the framework's
# own files stay untouched. The copy holds the whole client module (the format wrappers compile
# its sources) and, of the other modules, only the files the patch changes, laid out as in the
# framework's modules folder. The format wrappers search it before the framework's folder, so the
# patched files replace the framework's in them and nowhere else: the shared code and everything
# else keep compiling the framework's files as they are.
#
# Configure fails when the patch no longer applies. Files whose content did not change are not
# rewritten, so configuring again recompiles nothing.

set(HM_JUCE_PATCH "${CMAKE_SOURCE_DIR}/cmake/patches/juce_plugin_client.patch")
set(HM_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce_patched")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${HM_JUCE_PATCH}")

find_program(HM_PATCH_PROGRAM patch)
if(NOT HM_PATCH_PROGRAM)
    message(FATAL_ERROR "The program 'patch' is needed to build the plug-in formats (Debian package 'patch').")
endif()

function(_hm_make_patched_plugin_client)
    set(staging "${CMAKE_BINARY_DIR}/juce_patched_staging")
    file(REMOVE_RECURSE "${staging}")
    file(COPY "${JUCE_MODULES_DIR}/juce_audio_plugin_client" DESTINATION "${staging}")

    # Every file the patch changes, copied with LF line endings: the framework's sources have CRLF.
    file(STRINGS "${HM_JUCE_PATCH}" patched_lines REGEX "^\\+\\+\\+ b/")
    foreach(line IN LISTS patched_lines)
        string(REGEX REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1" relative "${line}")
        if(NOT EXISTS "${JUCE_MODULES_DIR}/${relative}")
            message(FATAL_ERROR "${HM_JUCE_PATCH} changes ${relative}, which the framework in "
                                "${JUCE_MODULES_DIR} (JUCE ${JUCE_VERSION}) does not have.")
        endif()
        file(READ "${JUCE_MODULES_DIR}/${relative}" content)
        string(REPLACE "\r\n" "\n" content "${content}")
        file(WRITE "${staging}/${relative}" "${content}")
    endforeach()

    execute_process(
        COMMAND "${HM_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --reject-file=-
                --no-backup-if-mismatch -i "${HM_JUCE_PATCH}"
        WORKING_DIRECTORY "${staging}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${HM_JUCE_PATCH} no longer applies to the framework in "
                            "${JUCE_MODULES_DIR} (JUCE ${JUCE_VERSION}):\n${output}\n"
                            "Update the patch for this framework version (see the note at its top).")
    endif()

    # Bring the copy up to date, leaving files whose content is unchanged as they are.
    file(GLOB_RECURSE staged LIST_DIRECTORIES FALSE RELATIVE "${staging}" "${staging}/*")
    file(GLOB_RECURSE existing LIST_DIRECTORIES FALSE RELATIVE "${HM_PATCHED_JUCE_DIR}" "${HM_PATCHED_JUCE_DIR}/*")
    foreach(relative IN LISTS existing)
        if(NOT relative IN_LIST staged)
            file(REMOVE "${HM_PATCHED_JUCE_DIR}/${relative}")
        endif()
    endforeach()
    foreach(relative IN LISTS staged)
        get_filename_component(folder "${HM_PATCHED_JUCE_DIR}/${relative}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY_FILE "${staging}/${relative}" "${HM_PATCHED_JUCE_DIR}/${relative}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${staging}")

    # The framework's wrapper targets list the client module's sources; point them at the copy.
    set(framework_client "${JUCE_MODULES_DIR}/juce_audio_plugin_client/")
    foreach(kind IN ITEMS VST3 LV2 Standalone VST Unity AU AUv3 AAX)
        if(NOT TARGET juce_audio_plugin_client_${kind})
            continue()
        endif()
        get_target_property(sources juce_audio_plugin_client_${kind} INTERFACE_SOURCES)
        set(patched_sources)
        foreach(source IN LISTS sources)
            string(REPLACE "${framework_client}" "${HM_PATCHED_JUCE_DIR}/juce_audio_plugin_client/" source "${source}")
            list(APPEND patched_sources "${source}")
        endforeach()
        set_target_properties(juce_audio_plugin_client_${kind} PROPERTIES INTERFACE_SOURCES "${patched_sources}")
    endforeach()
endfunction()

_hm_make_patched_plugin_client()

# Makes the format targets of a plug-in find the patched files before the framework's: the
# client's own headers and the other framework files the patch changes.
function(hm_use_patched_plugin_client shared_code_target)
    get_target_property(formats ${shared_code_target} JUCE_FORMATS)
    foreach(kind IN LISTS formats)
        if(TARGET ${shared_code_target}_${kind})
            target_include_directories(${shared_code_target}_${kind} BEFORE PRIVATE "${HM_PATCHED_JUCE_DIR}")
        endif()
    endforeach()
endfunction()
