# The editor's tests run the tool as a subprocess (tests/tool's runner) and
# talk to it with cpp-httplib's client; the browser test drives chromium
# through chromedriver with the same client.
pdfsettings_test_folder(editor PkgConfig::PDFSETTINGS_HTTPLIB util)
target_sources(editor_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tool/tool_runner.cpp)
target_include_directories(editor_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tool)
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(editor_tests PRIVATE nlohmann_json::nlohmann_json)
target_compile_definitions(editor_tests PRIVATE
    PDFSETTINGS_TOOL_PATH="$<TARGET_FILE:pdfsettings_tool>"
    PDFSETTINGS_SAMPLES="${PROJECT_SOURCE_DIR}/samples"
    PDFSETTINGS_SCREENSHOTS="${CMAKE_CURRENT_BINARY_DIR}/editor_screenshots")
add_dependencies(editor_tests pdfsettings_tool)
# The text forms the editor shows are the tool's own conversions.
target_link_libraries(editor_tests PRIVATE pdfsettings_tool_core)
