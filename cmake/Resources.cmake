# Embedded resources: icons (and, where present, fonts and factory presets) become the BinaryData table.
file(GLOB HM_ICON_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/icons/*.svg")
set(HM_BINARY_RESOURCES ${HM_ICON_FILES})

if(HM_BINARY_RESOURCES)
    juce_add_binary_data(HollowmarchData
        HEADER_NAME BinaryData.h
        NAMESPACE BinaryData
        SOURCES ${HM_BINARY_RESOURCES})
    set_target_properties(HollowmarchData PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
