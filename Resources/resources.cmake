# The compiled-in image bundle.  Every image the program loads from ":/..."
# comes from here:
#   - icons of the Silk set, taken at build time from the famfamfam-silk
#     package (credited in NOTICE), some under the names the program uses;
#   - the program's own icons and pictures, drawn at build time by
#     Resources/make_icons.cpp;
#   - the application icon ":/Tarnix.ico", drawn by the same program.
# The bundle is compiled by rcc into an object library whose objects are linked
# straight into every program that links tarnix_lib, so the resources register
# themselves at start without Q_INIT_RESOURCE.

set(TARNIX_SILK_DIR "/usr/share/icons/silk/16x16" CACHE PATH
  "Folder of the 16 x 16 Silk icons (Debian package famfamfam-silk)")

# Program name = Silk file name.
set(TARNIX_SILK_ICONS
  add.png=add.png
  arrow_down.png=arrow_down.png
  arrow_redo.png=arrow_redo.png
  arrow_undo.png=arrow_undo.png
  arrow_up.png=arrow_up.png
  chart_line.png=chart_line.png
  cog.png=cog.png
  color_swatch.png=color_swatch.png
  cut.png=cut.png
  delete.png=delete.png
  disk.png=disk.png
  email.png=email.png
  eye.png=eye.png
  find.png=find.png
  flag_blue.png=flag_blue.png
  folder.png=folder.png
  folder_explore.png=folder_explore.png
  folder_page_white.png=folder_page_white.png
  font.png=font.png
  house.png=house.png
  information.png=information.png
  keyboard.png=keyboard.png
  lightning.png=lightning.png
  magnifier.png=magnifier.png
  page_copy.png=page_copy.png
  page_paste.png=page_paste.png
  page_white.png=page_white.png
  printer.png=printer.png
  script.png=script.png
  shape_flip_horizontal.png=shape_flip_horizontal.png
  shape_flip_vertical.png=shape_flip_vertical.png
  shape_rotate_anticlockwise.png=shape_rotate_anticlockwise.png
  shape_rotate_clockwise.png=shape_rotate_clockwise.png
  style.png=style.png
  style_edit.png=style_edit.png
  tag_blue.png=tag_blue.png
  textfield_rename.png=textfield_rename.png
  wand.png=wand.png
  wrench.png=wrench.png
  # The set spells these differently.
  textbold.png=text_bold.png
  textitalic.png=text_italic.png
  textunder.png=text_underline.png
  textleft.png=text_align_left.png
  textcenter.png=text_align_center.png
  textright.png=text_align_right.png
  textjustify.png=text_align_justify.png
  pen.png=pencil.png
  manual.png=book_open.png
  # The report lists errors red and warnings yellow: the set's "error" is its
  # yellow warning triangle, its red sign is "exclamation".
  error.png=exclamation.png
  warning.png=error.png
)

# Drawn by make_icons (the names it knows).
set(TARNIX_DRAWN_IMAGES
  wire.png pad.png chip.png
  draw_polyline.png draw_polygon.png draw_circle.png draw_rect.png
  ruler.png set_origin.png power.png grid.png drc.png
  schematic.png board.png cursor_blue.png cursor_red.png chart_line2.png
  magnifier_all.png hand.png
  portrait.png landscape.png pdf.png mode_draw.png mode_erase.png
  pin_t.png pin_b.png pin_l.png pin_r.png
  port_t.png port_b.png port_l.png port_r.png
  tarnix.png tarnix_logo.png helvo.png
)

set(TARNIX_RESOURCE_DIR ${CMAKE_BINARY_DIR}/Resources)
set(TARNIX_DRAWN_DIR ${TARNIX_RESOURCE_DIR}/drawn)

# The drawing program runs on the build machine.  A cross build names one
# built for the build machine.
if(CMAKE_CROSSCOMPILING)
  set(TARNIX_MAKE_ICONS "" CACHE FILEPATH "make_icons built for the build machine")
  if(NOT TARNIX_MAKE_ICONS)
    message(FATAL_ERROR "Cross build: set TARNIX_MAKE_ICONS to a make_icons program "
      "built for the build machine (from Resources/make_icons.cpp).")
  endif()
  set(make_icons_command ${TARNIX_MAKE_ICONS})
  set(make_icons_depends ${TARNIX_MAKE_ICONS})
else()
  add_executable(make_icons ${CMAKE_CURRENT_LIST_DIR}/make_icons.cpp)
  target_link_libraries(make_icons PRIVATE Qt6::Gui)
  set_target_properties(make_icons PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF
    RUNTIME_OUTPUT_DIRECTORY ${TARNIX_RESOURCE_DIR})
  set(make_icons_command $<TARGET_FILE:make_icons>)
  set(make_icons_depends make_icons)
endif()

set(drawn_files "")
set(drawn_ico ${TARNIX_DRAWN_DIR}/Tarnix.ico)
foreach(name IN LISTS TARNIX_DRAWN_IMAGES)
  list(APPEND drawn_files ${TARNIX_DRAWN_DIR}/${name})
endforeach()
add_custom_command(
  OUTPUT ${drawn_files} ${drawn_ico}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          ${make_icons_command} ${TARNIX_DRAWN_DIR} ${TARNIX_DRAWN_IMAGES} Tarnix.ico
  DEPENDS ${make_icons_depends} ${CMAKE_CURRENT_LIST_DIR}/make_icons.cpp
  COMMENT "Drawing the program's icons"
  VERBATIM)

# The resource collection: every file under the name the program asks for.
set(qrc_body "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
set(silk_files "")
set(missing_silk "")
foreach(pair IN LISTS TARNIX_SILK_ICONS)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 alias)
  list(GET pair 1 file)
  set(path ${TARNIX_SILK_DIR}/${file})
  if(NOT EXISTS ${path})
    list(APPEND missing_silk ${file})
  endif()
  list(APPEND silk_files ${path})
  string(APPEND qrc_body "  <file alias=\"Resources/${alias}\">${path}</file>\n")
endforeach()
if(missing_silk)
  message(FATAL_ERROR "Silk icons not found in ${TARNIX_SILK_DIR}: ${missing_silk}\n"
    "Install the Debian package famfamfam-silk (scripts/setup.sh does) or set TARNIX_SILK_DIR.")
endif()
foreach(name IN LISTS TARNIX_DRAWN_IMAGES)
  string(APPEND qrc_body "  <file alias=\"Resources/${name}\">${TARNIX_DRAWN_DIR}/${name}</file>\n")
endforeach()
string(APPEND qrc_body "  <file alias=\"Tarnix.ico\">${drawn_ico}</file>\n")
string(APPEND qrc_body "</qresource>\n</RCC>\n")
set(tarnix_qrc ${TARNIX_RESOURCE_DIR}/tarnix_resources.qrc)
file(CONFIGURE OUTPUT ${tarnix_qrc} CONTENT "${qrc_body}" @ONLY)

set(tarnix_qrc_cpp ${TARNIX_RESOURCE_DIR}/qrc_tarnix_resources.cpp)
add_custom_command(
  OUTPUT ${tarnix_qrc_cpp}
  COMMAND Qt6::rcc --name tarnix_resources --output ${tarnix_qrc_cpp} ${tarnix_qrc}
  DEPENDS ${tarnix_qrc} ${silk_files} ${drawn_files} ${drawn_ico} Qt6::rcc
  COMMENT "Compiling the image bundle"
  VERBATIM)

add_library(tarnix_resources OBJECT ${tarnix_qrc_cpp})
target_link_libraries(tarnix_resources PRIVATE Qt6::Core)
set_target_properties(tarnix_resources PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)

# Objects of a static library are linked only when referred to; these register
# themselves, so they go to the linking programs directly.
target_sources(tarnix_lib INTERFACE $<TARGET_OBJECTS:tarnix_resources>)
add_dependencies(tarnix_lib tarnix_resources)
