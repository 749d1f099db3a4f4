# The browser toolchain sees only its own system headers. The header-only libraries the engine
# uses (nlohmann-json, stb) come from the Debian packages through a folder that holds just links
# to them, so no other system header can slip into the browser build.
set(DUEL_WEB_INCLUDE ${PROJECT_BINARY_DIR}/include)
foreach(lib nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} not found: install the Debian package (nlohmann-json3-dev, libstb-dev)")
  endif()
  file(MAKE_DIRECTORY ${DUEL_WEB_INCLUDE})
  if(NOT EXISTS ${DUEL_WEB_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${DUEL_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()
add_library(duel_json INTERFACE)
target_include_directories(duel_json SYSTEM INTERFACE ${DUEL_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS duel_json)
