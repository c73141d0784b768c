# Installation as Linux programs are installed. The programs find their templates, languages and
# icons in the folder of their own executable, so programs and resources stay together in one
# program folder under lib/, and bin/ holds relative symbolic links to the programs; the kernel
# resolves those links for /proc/self/exe. The desktop entry, the theme icons and the AppStream
# file go where desktops and software centres look for them. Tests, benchmarks and tools have no
# install rules.

set(QH_INSTALL_PROGRAM_DIR lib/quillhaven)
set(QH_APPSTREAM_ID de.tovrik.Quillhaven)
set(QH_HOMEPAGE https://quillhaven.example/)
set(QH_MAINTAINER "Tovrik Software Solutions <support@quillhaven.example>")
# The release named by project(VERSION).
set(QH_RELEASE_DATE 2026-12-14)
# The pixel sizes the hicolor theme gets beside the scalable picture.
set(QH_ICON_SIZES 16 22 24 32 48 64 128 256)

set(qh_programs quillhaven-cli)
if(QH_BUILD_GUI)
  list(APPEND qh_programs quillhaven)
endif()

install(TARGETS ${qh_programs} RUNTIME DESTINATION ${QH_INSTALL_PROGRAM_DIR})
if(QH_BUILD_GUI)
  # The web engine's module, which the desktop program loads beside itself with the first page.
  install(TARGETS quillhaven_browser_engine LIBRARY DESTINATION ${QH_INSTALL_PROGRAM_DIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${QH_INSTALL_PROGRAM_DIR})

# The links are made once in the build tree and installed as links.
set(qh_link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${qh_link_dir})
foreach(program IN LISTS qh_programs)
  file(CREATE_LINK ../${QH_INSTALL_PROGRAM_DIR}/${program} ${qh_link_dir}/${program} SYMBOLIC)
  install(FILES ${qh_link_dir}/${program} DESTINATION bin)
endforeach()

if(QH_BUILD_GUI)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/quillhaven.desktop
    DESTINATION share/applications)

  configure_file(${CMAKE_SOURCE_DIR}/packaging/de.tovrik.Quillhaven.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/packaging/${QH_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${QH_APPSTREAM_ID}.metainfo.xml
    DESTINATION share/metainfo)

  set(qh_icon_source ${CMAKE_SOURCE_DIR}/resources/icons/quillhaven.svg)
  # The smallest size has a picture of its own, drawn for so few pixels.
  set(qh_small_icon_source ${CMAKE_SOURCE_DIR}/resources/icons/quillhaven-16.svg)
  install(FILES ${qh_icon_source} DESTINATION share/icons/hicolor/scalable/apps)
  set(qh_rendered_icons)
  foreach(size IN LISTS QH_ICON_SIZES)
    set(source ${qh_icon_source})
    if(size EQUAL 16)
      set(source ${qh_small_icon_source})
    endif()
    set(folder ${CMAKE_BINARY_DIR}/hicolor/${size}x${size}/apps)
    add_custom_command(OUTPUT ${folder}/quillhaven.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND qh_render_icon ${source} ${size} ${folder}/quillhaven.png
      DEPENDS qh_render_icon ${source}
      COMMENT "Rendering the ${size} px program icon" VERBATIM)
    list(APPEND qh_rendered_icons ${folder}/quillhaven.png)
    install(FILES ${folder}/quillhaven.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(qh_theme_icons ALL DEPENDS ${qh_rendered_icons})
endif()

# cpack -G DEB: a package installing under /usr. dpkg-shlibdeps finds the libraries the programs
# link; the plugins Qt loads at run time (platform, SVG icons) are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillhaven)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tovrik Software Solutions")
set(CPACK_PACKAGE_CONTACT ${QH_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop news-feed reader")
set(CPACK_PACKAGE_DESCRIPTION
  "Quillhaven keeps groups of feed subscriptions, downloads RSS and Atom feeds on command or on a \
schedule, counts the unread items of every feed, announces new items and shows them as pages in \
an embedded browser. quillhaven-cli refreshes the subscriptions without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QH_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QH_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QH_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates, qt6-translations-l10n, qt6-wayland")
else()
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
endif()
include(CPack)
