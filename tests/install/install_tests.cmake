# Tests of the program as a process: the installed tree, output to a full disk, the folders of the
# environment. They run the built `volley` itself.
add_test(NAME InstalledTree.PlaysFromATemporaryPrefix
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/installed_tree_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
add_test(NAME Process.FullDiskAndEnvironmentFolders
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/output_and_folders_test.sh $<TARGET_FILE:volley>)
add_test(NAME Process.UnwritableFoldersCostNoPlay
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/unwritable_folders_test.sh $<TARGET_FILE:volley>)
set_tests_properties(InstalledTree.PlaysFromATemporaryPrefix Process.FullDiskAndEnvironmentFolders
                     Process.UnwritableFoldersCostNoPlay
                     PROPERTIES TIMEOUT 120)
