# The web build's two programs, linked from the same game library:
#   skyraid.js (+ .wasm, .data)  the browser game: driven by the page's frame loop, assets and fonts
#                                packed into skyraid.data, progress kept in IndexedDB;
#   node/skyraid.js              the same game for node with the host's files (NODERAWFS), a drop-in
#                                for the desktop binary in headless scripted sessions.
set(SKY_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
                  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(SKY_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page and the browser game go")
set(SKY_WEB_LINK
  -sALLOW_MEMORY_GROWTH=1
  # SDL's audio start-up calls these library functions; without them the page fails at start. (Read
  # from a file: their names start with "$", which the generated link commands would mangle.)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/web-library-funcs.json")

# The command line is compiled once for both programs.
add_library(sky_command_line OBJECT src/app/CommandLine.cpp)
target_compile_options(sky_command_line PRIVATE ${SKY_WARNINGS})
target_link_libraries(sky_command_line PUBLIC sky_game CLI11::CLI11)

add_executable(skyraid-web src/app/WebMain.cpp)
target_compile_options(skyraid-web PRIVATE ${SKY_WARNINGS})
target_link_libraries(skyraid-web PRIVATE sky_command_line)
# SHELL: keeps each option with its value (CMake would merge the repeated option words).
set(packed "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font ${SKY_WEB_FONTS})
  list(APPEND packed "SHELL:--preload-file ${font}@${font}")
endforeach()
target_link_options(skyraid-web PRIVATE ${SKY_WEB_LINK} ${packed} -lidbfs.js -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=callMain,FS,addRunDependency,removeRunDependency,UTF8ToString" -sINVOKE_RUN=0 -sEXIT_RUNTIME=0)
set_target_properties(skyraid-web PROPERTIES OUTPUT_NAME skyraid SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${SKY_WEB_SITE}")
# The page itself, copied next to the game on every build.
file(GLOB SKY_WEB_PAGE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_target(skyraid-page ALL COMMAND ${CMAKE_COMMAND} -E make_directory "${SKY_WEB_SITE}"
  COMMAND ${CMAKE_COMMAND} -E copy ${SKY_WEB_PAGE} "${SKY_WEB_SITE}")

add_executable(skyraid src/app/main.cpp)
target_compile_options(skyraid PRIVATE ${SKY_WARNINGS})
target_link_libraries(skyraid PRIVATE sky_command_line)
target_link_options(skyraid PRIVATE ${SKY_WEB_LINK} -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
set_target_properties(skyraid PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/node")

# The fetch transport's test program: tests/web/fetch.test.mjs runs it under node against a server of
# its own.
add_executable(fetch_probe tests/web/probe/FetchProbe.cpp)
target_compile_options(fetch_probe PRIVATE ${SKY_WARNINGS})
target_link_libraries(fetch_probe PRIVATE sky_platform)
target_link_options(fetch_probe PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tests/web/probe/wasm-from-file.pre.js")
set_target_properties(fetch_probe PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/node")
