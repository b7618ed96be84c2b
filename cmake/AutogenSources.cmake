# Ninja builds run a target's moc and uic step again only when a file that
# step already knew changes. A source file added to a target later (a new
# test that ends in `#include "X.moc"`, a new header with Q_OBJECT) was
# never seen by it, so an existing build folder fails on the missing moc
# file, or links without the new class's meta-object, until it is wiped.
# (CMake makes the target's extra autogen inputs only an order-only
# dependency of that step, so AUTOGEN_TARGET_DEPENDS does not help.)
# The globs run the configure again when files come or go; this keeps each
# target's list of sources in the build folder and, when the list changed,
# removes the step's timestamp, so that the build runs the step again.
function(taskapp_autogen_follows_sources target)
  get_target_property(_sources ${target} SOURCES)
  list(SORT _sources)
  string(JOIN "\n" _content ${_sources})
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen_sources.txt")
  set(_old "")
  if(EXISTS "${_list}")
    file(READ "${_list}" _old)
  endif()
  if(NOT _old STREQUAL "${_content}\n")
    file(WRITE "${_list}" "${_content}\n")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()
