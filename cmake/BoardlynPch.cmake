# Precompiled headers: Qt, QCoro and the JSON framework are parsed once per group instead of once per file.
#
# boardlyn_pch(<target> <group> <headers...>)
#   The first target of a group builds the header; with GCC the later ones reuse it (REUSE_FROM), which needs the same
#   kind of target (PIC library or PIE executable) and the same Qt module macros, hence one group per link set.
#   Other compilers insist on identical macros, so there every target builds its own.
#
# With ccache as the compiler launcher, a precompiled header is only cached under the sloppiness set below.

option(BOARDLYN_PCH "Use precompiled headers" ON)

set(BOARDLYN_PCH_CORE
  <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QMap>
  <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest> <QObject> <QPointer> <QString> <QStringList> <QTimer>
  <QUrl> <QCoro/QCoroTask>
  <functional> <memory> <optional> <vector>
  ${CMAKE_SOURCE_DIR}/src/json/Json.h)
set(BOARDLYN_PCH_WIDGETS
  <QApplication> <QBoxLayout> <QColor> <QEvent> <QFont> <QFontMetricsF> <QLabel> <QLineEdit> <QPainter>
  <QPainterPath> <QWidget>)
set(BOARDLYN_PCH_TEST <QSignalSpy> <QTest>)

function(boardlyn_pch target group)
  if(NOT BOARDLYN_PCH)
    return()
  endif()
  # The file that gathers a program's moc output is empty (their classes are moc'd in their own files); loading the
  # header would cost it seconds. A library's gathers every class it declares in headers and parses them all.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  get_property(host GLOBAL PROPERTY boardlyn_pch_host_${group})
  if(host AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} REUSE_FROM ${host})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    if(NOT host)
      set_property(GLOBAL PROPERTY boardlyn_pch_host_${group} ${target})
    endif()
  endif()
endfunction()

if(BOARDLYN_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A header that does not fit is silently parsed again; say so instead.
  add_compile_options(-Winvalid-pch)
endif()

if(BOARDLYN_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
