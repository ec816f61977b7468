# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening flags (dpkg-buildflags with hardening=+all) in every build, so the tests
# run the code that ships: stack protector, fortified libc calls, read-only relocations bound
# at start-up, and position-independent executables.
add_compile_options(-fstack-protector-strong)
# _FORTIFY_SOURCE works only when optimising, so a Debug build goes without it; so do the
# sanitizer builds, whose checks of the same calls it would get in the way of.
if(NOT MOJIKORO_SANITIZE AND NOT MOJIKORO_FUZZ)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
# With POSITION_INDEPENDENT_CODE (set above) executables are then linked with -pie.
include(CheckPIESupported)
check_pie_supported()
