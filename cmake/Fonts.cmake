# The two embedded fonts. They come from registry packages at set-up time and are never
# committed: ./scripts/fetch-fonts.sh puts them into .fonts/. Here they are copied into the build
# tree under the names whose BinaryData symbols the editor uses (SourceCodeProBold_ttf,
# CourierPrimeBold_ttf).
set(HM_FONT_DIR "${CMAKE_SOURCE_DIR}/.fonts" CACHE PATH "Folder holding the fetched font files")

set(HM_FONT_SOURCES
    "CourierPrime_700Bold.ttf|CourierPrimeBold.ttf"
    "SourceCodePro_700Bold.ttf|SourceCodeProBold.ttf")

foreach(entry ${HM_FONT_SOURCES})
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 fetched)
    list(GET pair 1 embedded)
    if(NOT EXISTS "${HM_FONT_DIR}/${fetched}")
        message(FATAL_ERROR
            "Font file ${HM_FONT_DIR}/${fetched} is missing. "
            "Fetch the fonts with ./scripts/fetch-fonts.sh, then configure again.")
    endif()
    # configure_file re-runs the configuration when the fetched file changes.
    configure_file("${HM_FONT_DIR}/${fetched}" "${CMAKE_BINARY_DIR}/fonts/${embedded}" COPYONLY)
    list(APPEND HM_FONT_FILES "${CMAKE_BINARY_DIR}/fonts/${embedded}")
endforeach()
