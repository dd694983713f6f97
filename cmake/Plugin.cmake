# The product: the two in-house modules, the shared code target and its plug-in formats.
include(cmake/PatchedPluginClient.cmake)

juce_add_module("${CMAKE_SOURCE_DIR}/qorv_dsp")
juce_add_module("${CMAKE_SOURCE_DIR}/qorv_gui")

# The shared code needs at least one format; builds without the plug-ins keep the Standalone,
# which is only built when asked for.
set(HM_FORMATS Standalone)
if(HM_BUILD_PLUGINS)
    set(HM_FORMATS VST3 LV2 Standalone)
endif()

juce_add_plugin(Hollowmarch
    PRODUCT_NAME "Hollowmarch_v1-0"
    COMPANY_NAME "Orvanta"
    COMPANY_WEBSITE "https://orvanta.example"
    BUNDLE_ID com.orvanta.hollowmarch
    PLUGIN_MANUFACTURER_CODE Orvt
    PLUGIN_CODE Hm10
    FORMATS ${HM_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx Modulation
    LV2URI "https://orvanta.example/plugins/hollowmarch"
    COPY_PLUGIN_AFTER_BUILD FALSE)
hm_use_patched_plugin_client(Hollowmarch)

file(GLOB HM_PLUGIN_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/plugin/*.cpp")
target_sources(Hollowmarch PRIVATE ${HM_PLUGIN_SOURCES})
target_include_directories(Hollowmarch PUBLIC "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/plugin")

target_compile_definitions(Hollowmarch
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JucePlugin_LV2URI="https://orvanta.example/plugins/hollowmarch"
        HM_VERSION_STRING="${PROJECT_VERSION}")

target_link_libraries(Hollowmarch
    PRIVATE
        qorv_dsp
        qorv_gui
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Reproducible floating point: a product is fused with a sum only where the code asks for it
# (std::fma), never by the compiler, whatever instruction set a function is built for. The DSP
# stages' output is pinned down bit for bit.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(Hollowmarch PUBLIC -ffp-contract=off)
endif()

if(TARGET HollowmarchData)
    target_link_libraries(Hollowmarch PRIVATE HollowmarchData)
    target_include_directories(Hollowmarch PUBLIC "$<TARGET_PROPERTY:HollowmarchData,INTERFACE_INCLUDE_DIRECTORIES>")
endif()

# Consumers of the shared code (tests, benchmarks, tools) compile against the same headers and
# definitions and link the one static library, so nothing is compiled twice.
function(hm_link_shared_code target)
    target_link_libraries(${target} PRIVATE Hollowmarch)
    target_include_directories(${target} PRIVATE
        "$<TARGET_PROPERTY:Hollowmarch,INCLUDE_DIRECTORIES>")
    target_compile_definitions(${target} PRIVATE
        "$<TARGET_PROPERTY:Hollowmarch,COMPILE_DEFINITIONS>")
    target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()
