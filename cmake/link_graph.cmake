# Writes what every target of the build is made of and links, for cmake/check_link_graph.cmake,
# which compares it with the includes of the sources. Called once at the end of the top-level
# CMakeLists.txt, when every target exists.

# qh_collect_targets(dir out): the targets of dir and of the folders below it.
function(qh_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    qh_collect_targets(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# qh_write_link_graph(file): per target its kind, its folder, its sources in the source tree and
# its public and private links.
function(qh_write_link_graph file)
  qh_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(text "")
  set(names "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_property(sources TARGET ${target} PROPERTY SOURCES)
    set(files "")
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      # Files the build makes (moc, resources) are no one's sources.
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE generated)
      if(NOT generated)
        list(APPEND files ${path})
      endif()
    endforeach()
    # Targets of files the build makes (Qt's resource objects) stand for no folder.
    if(NOT files AND NOT type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_property(all TARGET ${target} PROPERTY LINK_LIBRARIES)
    get_property(interface TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES)
    set(public "")
    foreach(item IN LISTS interface)
      if(NOT item MATCHES "^\\$<")
        list(APPEND public ${item})
      endif()
    endforeach()
    set(private "")
    foreach(item IN LISTS all)
      if(NOT item MATCHES "^\\$<" AND NOT item IN_LIST public)
        list(APPEND private ${item})
      endif()
    endforeach()
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(private "")
    endif()
    list(APPEND names ${target})
    string(APPEND text "set(QH_${target}_TYPE ${type})\n"
                       "set(QH_${target}_DIR \"${dir}\")\n"
                       "set(QH_${target}_SOURCES \"${files}\")\n"
                       "set(QH_${target}_PUBLIC \"${public}\")\n"
                       "set(QH_${target}_PRIVATE \"${private}\")\n")
  endforeach()
  file(WRITE ${file} "set(QH_TARGETS \"${names}\")\n${text}")
endfunction()
