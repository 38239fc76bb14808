# Every outside library the project uses, found once. The Debian packages that
# provide them are listed in scripts/packages.txt.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(OpenAL REQUIRED)
# The PNG writer compresses through it: quicker than the writer's own.
find_package(ZLIB REQUIRED)
# Module mode on purpose: Debian's BulletConfig.cmake points at a relative
# include path and a library that is not shipped.
find_package(Bullet REQUIRED MODULE)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
# Only to notice a game window destroyed from outside.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(OPENXR IMPORTED_TARGET openxr)
# The headset shares a GLX context through Xlib.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

add_library(yr_bullet INTERFACE)
target_include_directories(yr_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(yr_bullet INTERFACE ${BULLET_LIBRARIES})

add_library(yr_stb INTERFACE)
target_include_directories(yr_stb SYSTEM INTERFACE /usr/include/stb)

add_library(yr_deps INTERFACE)
add_library(yr::deps ALIAS yr_deps)
target_link_libraries(yr_deps INTERFACE
  SQLite::SQLite3 nlohmann_json::nlohmann_json OpenAL::OpenAL ZLIB::ZLIB yr_bullet yr_stb
  PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::EGL PkgConfig::X11)
if(OPENXR_FOUND)
  target_link_libraries(yr_deps INTERFACE PkgConfig::OPENXR)
  target_compile_definitions(yr_deps INTERFACE YARNRACE_HAVE_OPENXR=1)
endif()
