# The Debian package: `cmake --build build --target deb` builds the plug-ins and tools and writes
# build/hollowmarch_<project version>_<architecture>.deb (scripts/make-deb.sh assembles it).
if(TARGET Hollowmarch_VST3 AND TARGET Hollowmarch_LV2 AND TARGET hollowmarch-preset-report)
    add_custom_target(deb
        COMMAND "${CMAKE_SOURCE_DIR}/scripts/make-deb.sh"
            --version "${PROJECT_VERSION}"
            --out "${CMAKE_BINARY_DIR}"
            --vst3 "$<GENEX_EVAL:$<TARGET_PROPERTY:Hollowmarch_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
            --lv2 "$<GENEX_EVAL:$<TARGET_PROPERTY:Hollowmarch_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
            --standalone "$<TARGET_FILE:Hollowmarch_Standalone>"
            --render "$<TARGET_FILE:hollowmarch-render>"
            --report "$<TARGET_FILE:hollowmarch-preset-report>"
        USES_TERMINAL
        VERBATIM)
    add_dependencies(deb Hollowmarch_VST3 Hollowmarch_LV2 Hollowmarch_Standalone
                     hollowmarch-render hollowmarch-preset-report)
endif()
