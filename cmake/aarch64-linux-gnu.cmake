# Cross-building for 64-bit ARM Linux (arm64) with Debian's cross compiler,
# against Debian's arm64 libraries unpacked into a sysroot of the build's own
# (cmake/arm64_sysroot.sh makes it when the build is first configured);
# tested under qemu's user-mode emulation.
#
#   cmake -S . -B build/arm64 --toolchain cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The Debian architecture, for the package.
set(TRAFVEX_DEBIAN_ARCHITECTURE arm64)

# One sysroot a build, kept for its compiler checks too.
if(NOT TRAFVEX_ARM64_SYSROOT)
    set(TRAFVEX_ARM64_SYSROOT ${CMAKE_BINARY_DIR}/arm64-sysroot)
endif()
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRAFVEX_ARM64_SYSROOT)
if(NOT EXISTS ${TRAFVEX_ARM64_SYSROOT}/var/lib/dpkg/status)
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/arm64_sysroot.sh ${TRAFVEX_ARM64_SYSROOT}
                    RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        message(FATAL_ERROR "Debian's arm64 packages could not be unpacked into ${TRAFVEX_ARM64_SYSROOT}")
    endif()
endif()
set(CMAKE_SYSROOT ${TRAFVEX_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${TRAFVEX_ARM64_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    ${TRAFVEX_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${TRAFVEX_ARM64_SYSROOT}/usr/share/pkgconfig)

# Test programs run under qemu, which finds their libraries in the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${TRAFVEX_ARM64_SYSROOT})
