# The include order between the rooms of src/ and of the command-line host
# (scripts/check-layers.sh over each tree's layers.txt), and the check itself
# over small trees of its own. Neither depends on what is built: the native
# builds run them, the Windows build leaves them out.
if(WIN32)
  return()
endif()
add_test(NAME layers COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-layers.sh)
add_test(NAME layers_check_script
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_layers_test.sh ${PROJECT_SOURCE_DIR})
