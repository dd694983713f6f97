# Embedded resources become the BinaryData table: the icons, the fonts (cmake/Fonts.cmake) and
# the factory presets (cmake/FactoryPresets.cmake), each contributing its files when present.
file(GLOB HM_ICON_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/icons/*.svg")
set(HM_FONT_FILES)
set(HM_PRESET_FILES)
include(cmake/Fonts.cmake OPTIONAL)
include(cmake/FactoryPresets.cmake OPTIONAL)

set(HM_BINARY_RESOURCES ${HM_ICON_FILES} ${HM_FONT_FILES} ${HM_PRESET_FILES})

if(HM_BINARY_RESOURCES)
    juce_add_binary_data(HollowmarchData
        HEADER_NAME BinaryData.h
        NAMESPACE BinaryData
        SOURCES ${HM_BINARY_RESOURCES})
    set_target_properties(HollowmarchData PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
