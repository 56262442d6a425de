# Finds what the build needs. A missing piece stops the configure with the Debian package that
# supplies it, instead of an error several dependencies deep (scripts/bootstrap installs them all).

function(kelm_missing what package)
  message(FATAL_ERROR "${what} was not found: install the Debian package ${package} "
                      "(scripts/bootstrap installs everything the build needs).")
endfunction()

find_package(Python3 QUIET COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  kelm_missing("Python 3" python3)
endif()

# Qt modules in dependency order, so the first one missing is the one to install: UiTools needs
# OpenGL and OpenGLWidgets, whose development files qt6-base-dev only recommends.
set(_kelm_qt_modules
  Core qt6-base-dev  Gui qt6-base-dev  Widgets qt6-base-dev  Network qt6-base-dev
  DBus qt6-base-dev  PrintSupport qt6-base-dev  Test qt6-base-dev
  OpenGL libqt6opengl6-dev  OpenGLWidgets libqt6opengl6-dev
  Svg qt6-svg-dev  UiPlugin qt6-tools-dev  UiTools qt6-tools-dev)
list(LENGTH _kelm_qt_modules _n)
math(EXPR _last "${_n} - 1")
foreach(_i RANGE 0 ${_last} 2)
  math(EXPR _j "${_i} + 1")
  list(GET _kelm_qt_modules ${_i} _module)
  list(GET _kelm_qt_modules ${_j} _package)
  find_package(Qt6 QUIET COMPONENTS ${_module})
  if(NOT Qt6${_module}_FOUND)
    kelm_missing("Qt 6 ${_module}" ${_package})
  endif()
endforeach()
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets UiTools Svg PrintSupport Network DBus Test)

find_package(Threads REQUIRED)

find_package(ZLIB QUIET)
if(NOT ZLIB_FOUND)
  kelm_missing("zlib" zlib1g-dev)
endif()

find_package(PkgConfig QUIET)
if(NOT PkgConfig_FOUND)
  kelm_missing("pkg-config" pkg-config)
endif()
pkg_check_modules(MUPARSER QUIET IMPORTED_TARGET muparser)
if(NOT MUPARSER_FOUND)
  kelm_missing("muparser" libmuparser-dev)
endif()

if(KELM_BUILD_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND OR NOT TARGET GTest::gmock)
    kelm_missing("GoogleTest with GoogleMock" "libgtest-dev libgmock-dev")
  endif()
  # Programs the tests start.
  find_program(KELM_WMF2SVG wmf2svg)
  if(NOT KELM_WMF2SVG)
    kelm_missing("wmf2svg (the independent WMF reader of the tests)" libwmf-bin)
  endif()
  find_program(KELM_DBUS_RUN_SESSION dbus-run-session)
  if(NOT KELM_DBUS_RUN_SESSION)
    kelm_missing("dbus-run-session (the private session bus of the D-Bus tests)" dbus-daemon)
  endif()
  # libwmf draws text with the URW Type 1 fonts; without them wmf2svg fails.
  find_file(KELM_URW_FONTS NimbusSans-Regular.t1 PATHS /usr/share/fonts/type1/urw-base35 NO_DEFAULT_PATH)
  if(NOT KELM_URW_FONTS)
    kelm_missing("the URW base 35 fonts that wmf2svg loads" fonts-urw-base35)
  endif()
  find_file(KELM_LIBERATION_SANS LiberationSans-Regular.ttf PATHS /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2 NO_DEFAULT_PATH)
  if(NOT KELM_LIBERATION_SANS)
    kelm_missing("the Liberation Sans font the charts fall back to" fonts-liberation)
  endif()
endif()

if(KELM_BUILD_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    kelm_missing("Google Benchmark" libbenchmark-dev)
  endif()
  pkg_check_modules(FFTW3F QUIET IMPORTED_TARGET fftw3f)
  if(NOT FFTW3F_FOUND)
    kelm_missing("FFTW (single precision, the FFT benchmark's reference)" libfftw3-dev)
  endif()
endif()
