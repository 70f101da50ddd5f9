# The libraries of the web build: static WebAssembly builds in the prefix made by scripts/web-deps,
# wrapped in the same imported target names the desktop build gets from Debian's CMake files, so the
# targets above link them unchanged.
set(SKY_WEB_DEPS "" CACHE PATH "Prefix of the WebAssembly libraries (scripts/web-deps prints it)")
if(NOT EXISTS "${SKY_WEB_DEPS}/.complete")
  message(FATAL_ERROR "SKY_WEB_DEPS='${SKY_WEB_DEPS}' is not a finished library prefix: run scripts/web-deps")
endif()

function(sky_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(paths "")
  foreach(lib ${ARGN})
    list(APPEND paths "${SKY_WEB_DEPS}/lib/${lib}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${SKY_WEB_DEPS}/include;${SKY_WEB_DEPS}/include/SDL2;${SKY_WEB_DEPS}/include/freetype2"
    INTERFACE_LINK_LIBRARIES "${paths}")
endfunction()

# Order matters for static linking: users before what they use.
sky_web_library(SDL2_image::SDL2_image libSDL2_image.a)
sky_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a libfreetype.a)
sky_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
sky_web_library(SDL2::SDL2 libSDL2.a)
sky_web_library(box2d::box2d libbox2d.a)
sky_web_library(SQLite::SQLite3 libsqlite3.a)
sky_web_library(PNG::PNG libpng16.a libz.a)
sky_web_library(JPEG::JPEG libjpeg.a)
sky_web_library(nlohmann_json::nlohmann_json)
sky_web_library(CLI11::CLI11)
