# busbridge.dll: the exports under their plain names at fixed ordinals (module-definition file),
# the import library libbusbridge.dll.a beside it. Included by ../CMakeLists.txt on Windows.
set_target_properties(busbridge PROPERTIES PREFIX "" IMPORT_PREFIX "lib")

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # 32-bit exports are __stdcall, known to the linker by their decorated names; --kill-at makes
  # the DLL export the plain names. The import library the linker would write then carries plain
  # names too, which 32-bit callers cannot link against, so dlltool writes it from the
  # decorated .def instead (the callers' decorated symbols, imported by the plain names).
  set(busbridge_def ${CMAKE_CURRENT_LIST_DIR}/busbridge_i686.def)
  target_link_options(busbridge PRIVATE -Wl,--kill-at)
  add_custom_command(TARGET busbridge POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} --kill-at -d ${busbridge_def} -D busbridge.dll
            -l $<TARGET_LINKER_FILE:busbridge>
    COMMENT "Writing the import library of busbridge.dll with dlltool"
    VERBATIM)
else()
  set(busbridge_def ${CMAKE_CURRENT_LIST_DIR}/busbridge_x86_64.def)
endif()
target_sources(busbridge PRIVATE ${busbridge_def})
