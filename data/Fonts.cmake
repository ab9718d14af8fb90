# Fonts built into the data set at build time by brisko-fontgen with the renderer's bitmap-font
# builder (the face is the one fontconfig matches here); they lie beside the archives.
set(built_fonts ${BRISKO_DATA_DIR}/Games/ZovoVize/Quillmoor/Fonts/SansSerif14.fnt
  ${BRISKO_DATA_DIR}/Games/ZovoVize/Quillmoor/Fonts/SansSerif14.png
  ${BRISKO_DATA_DIR}/Games/ZovoVize/Quillmoor/Fonts/SegoeUI10.fnt
  ${BRISKO_DATA_DIR}/Games/ZovoVize/Quillmoor/Fonts/SegoeUI10.png)
add_custom_command(
  OUTPUT ${built_fonts}
  COMMAND brisko-fontgen ${BRISKO_DATA_DIR}
  DEPENDS brisko-fontgen
  COMMENT "Building the data set's fonts")
add_custom_target(brisko_data_fonts DEPENDS ${built_fonts})
add_dependencies(brisko_data brisko_data_fonts)
