# What keeps the build cheap without changing what it builds: the linker,
# ccache when it is installed, precompiled headers shared by the targets of
# one family, and less debug information in the test code. Included once
# from the top CMakeLists.txt, before any target.

# The linker. lld links a test executable (~100 MB with the client's debug
# information) in a third of the time ld.bfd takes (mold about the same);
# gold comes with binutils and takes about half.
set(TASKAPP_LINKER "auto" CACHE STRING
    "Linker given to -fuse-ld= (auto: lld, else mold, else gold; default: the compiler's own)")
if(TASKAPP_LINKER STREQUAL "auto")
  include(CheckLinkerFlag)
  foreach(_ld lld mold gold)
    check_linker_flag(CXX -fuse-ld=${_ld} TASKAPP_LINKER_${_ld})
    if(TASKAPP_LINKER_${_ld})
      add_link_options(-fuse-ld=${_ld})
      break()
    endif()
  endforeach()
elseif(NOT TASKAPP_LINKER STREQUAL "default")
  add_link_options(-fuse-ld=${TASKAPP_LINKER})
endif()

# ccache when it is installed and no launcher was given. The choice is made
# at the first configure and kept, so that a later configure never changes
# every compile command (which would rebuild everything). CCACHE_DISABLE in
# the environment of that first configure leaves it out.
if(NOT DEFINED TASKAPP_CCACHE)
  find_program(TASKAPP_CCACHE_PROGRAM ccache)
  if(TASKAPP_CCACHE_PROGRAM AND NOT DEFINED ENV{CCACHE_DISABLE})
    set(_ccache_default ON)
  else()
    set(_ccache_default OFF)
  endif()
  option(TASKAPP_CCACHE "Compile through ccache (when no compiler launcher is given)" ${_ccache_default})
endif()
if(TASKAPP_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TASKAPP_CCACHE_PROGRAM ccache REQUIRED)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TASKAPP_CCACHE_PROGRAM})
endif()
# ccache caches a compile that uses a precompiled header only when it may be
# sloppy about its macros and time macros; without that every such compile
# would run uncached.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Precompiled headers: the Qt, GoogleTest and standard headers nearly every
# file of a family includes. A precompiled header is used only by compiles
# with the same macros and options, so each family builds one and the
# other targets of the family take it over (REUSE_FROM).
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off (to check that every
# file includes what it uses).
set(TASKAPP_PCH_CLIENT
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QJsonValue> <QList> <QLoggingCategory> <QObject> <QPointer> <QString>
  <QStringList> <QUrl> <QVariant> <QVariantMap>
  <QImage> <QPainter>
  <QAbstractButton> <QLabel> <QLineEdit> <QScrollArea> <QWidget>)
set(TASKAPP_PCH_TESTS ${TASKAPP_PCH_CLIENT}
  <QBuffer> <QCoreApplication> <QDeadlineTimer> <QSize> <QTemporaryDir> <QTimer>
  <gtest/gtest.h>)
set(TASKAPP_PCH_SERVER
  <functional>
  <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QJsonValue> <QList> <QObject> <QPair> <QSqlDatabase> <QSqlQuery> <QString>
  <QStringList> <QUrlQuery> <QVariant>)

# A precompiled header that does not fit a compile is skipped silently and
# the headers are parsed again; -Winvalid-pch says so in the build log.
add_compile_options(-Winvalid-pch)

# taskapp_precompile(<target> CLIENT|TESTS|SERVER) builds the family's header
# for <target>; taskapp_precompile(<target> FROM <other>) reuses <other>'s.
# With NO_MOC, the target's moc file (empty unless one of its files declares
# a Q_OBJECT) is compiled without it: loading the header costs more than
# the whole empty file.
function(taskapp_precompile target how)
  if(how STREQUAL "FROM")
    target_precompile_headers(${target} REUSE_FROM ${ARGV2})
  else()
    target_precompile_headers(${target} PRIVATE ${TASKAPP_PCH_${how}})
  endif()
  if("NO_MOC" IN_LIST ARGN)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Test code (tests, the test server, benchmarks built beside the client) is
# compiled without optimisation and with line tables only (-g1: file and
# line in every backtrace), in the two configurations ./run and ./test
# build. The client's own libraries keep the full -g of their configuration
# for a person debugging ./run; Release (bench/run) is left alone.
function(taskapp_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-O0 -g1>)
endfunction()
