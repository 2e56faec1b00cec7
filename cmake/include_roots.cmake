# Layering in the build: a target sees only the folders of the layers it links.
#
# Sources name headers from the repository root ("shell/api/app.h"), so the
# repository root itself cannot be on any include path: it would show every
# folder to every target. Instead each library gets an include root of its own
# in the build tree holding one symbolic link per folder it owns
# (build/include_roots/ondrel_commands/commands -> <source>/commands), given
# PUBLIC, so the roots travel along target_link_libraries exactly as far as
# the links do. A header of a layer a target does not link is not found, and
# an upward include fails to compile (tests/layering checks that it does).
function(ondrel_include_root target)
  set(folders ${ARGN})
  if(NOT folders)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(folders ${folder})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  foreach(folder IN LISTS folders)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
