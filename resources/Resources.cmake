# Images and the icon font are embedded as they stand; the translation catalogues
# are compiled from their .ts sources. Every *_ch.ts / *_en.ts file of a subsystem
# goes into the one catalogue of its language.
set(RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(RESOURCE_SOURCES)
if(EXISTS ${RESOURCE_DIR}/resources.qrc)
  list(APPEND RESOURCE_SOURCES ${RESOURCE_DIR}/resources.qrc)
endif()

set(CATALOGUE_DIR ${CMAKE_BINARY_DIR}/catalogues)
file(MAKE_DIRECTORY ${CATALOGUE_DIR})
foreach(language ch en)
  file(GLOB ${language}_ts CONFIGURE_DEPENDS ${RESOURCE_DIR}/translations/*_${language}.ts)
  add_custom_command(
    OUTPUT ${CATALOGUE_DIR}/${language}.qm
    COMMAND Qt5::lrelease -silent ${${language}_ts} -qm ${CATALOGUE_DIR}/${language}.qm
    DEPENDS ${${language}_ts}
    COMMENT "Compiling the ${language} catalogue")
endforeach()
# Written only when its text changes: a fresh time stamp at every configure
# would embed the catalogues again and relink every program.
file(CONFIGURE OUTPUT ${CATALOGUE_DIR}/catalogues.qrc CONTENT
"<RCC>
  <qresource prefix=\"/language\">
    <file>ch.qm</file>
    <file>en.qm</file>
  </qresource>
</RCC>
")
add_custom_command(
  OUTPUT ${CATALOGUE_DIR}/qrc_catalogues.cpp
  COMMAND Qt5::rcc --name catalogues -o ${CATALOGUE_DIR}/qrc_catalogues.cpp ${CATALOGUE_DIR}/catalogues.qrc
  DEPENDS ${CATALOGUE_DIR}/ch.qm ${CATALOGUE_DIR}/en.qm ${CATALOGUE_DIR}/catalogues.qrc
  WORKING_DIRECTORY ${CATALOGUE_DIR}
  COMMENT "Embedding the catalogues")
set_source_files_properties(${CATALOGUE_DIR}/qrc_catalogues.cpp PROPERTIES
  GENERATED TRUE SKIP_AUTOMOC TRUE SKIP_AUTOUIC TRUE SKIP_AUTORCC TRUE)
list(APPEND RESOURCE_SOURCES ${CATALOGUE_DIR}/qrc_catalogues.cpp)
