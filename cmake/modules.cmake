# Build helpers shared by every subsystem.
#
# A subsystem's code is an internal static library (hidden symbols, position independent) so
# that its test binary can reach the internals; the driver module is a thin shared object over
# it that exports only the entry points marked VD_EXPORT.

# vd_internal_library(NAME DIR [LIBS ...]): every .cpp under DIR except *_test.cpp,
# *_fuzz.cpp and what lies in testdata/ folders, as a static library.
function(vd_internal_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|_fuzz|_bench)\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/exports\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/testdata/")
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# vd_driver_module(MODULE_NAME SOURCES ... LIBS ...): a module loaded by name, written as
# MODULE_NAME.so into the driver folder.
function(vd_driver_module module)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${module} SHARED ${M_SOURCES})
  set_target_properties(${module} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${module}
    LIBRARY_OUTPUT_DIRECTORY ${VD_DRIVER_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "${VD_LIB_DIR}")
  target_link_libraries(${module} PRIVATE ${M_LIBS} vdplatform)
  target_link_options(${module} PRIVATE ${VD_NO_UNDEFINED})
  add_dependencies(vd_driver_folder ${module})
endfunction()

# vd_tests(NAME DIR [LIBS ...]): every *_test.cpp under DIR as one GoogleTest binary.
function(vd_tests name dir)
  if(NOT VD_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} vdtesting GTest::gtest GTest::gtest_main)
  add_dependencies(${name} vd_driver_folder)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()

# vd_fuzzer(NAME SOURCE LIBS ...): a libFuzzer target, built only with clang and VD_BUILD_FUZZERS.
function(vd_fuzzer name source)
  if(NOT VD_BUILD_FUZZERS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()
add_custom_target(vd_driver_folder ALL)

# vd_resources(TARGET SCRIPT): compiles a resource script with vdrc and links the resulting
# container into TARGET (a module; the platform finds it in the module's resource section).
function(vd_resources target script)
  # Optional: FILES folders where the script's generated files lie, DEPENDS what makes them.
  cmake_parse_arguments(RES "" "" "FILES;DEPENDS" ${ARGN})
  set(file_folders)
  foreach(folder ${RES_FILES})
    list(APPEND file_folders --files ${folder})
  endforeach()
  get_filename_component(script_path ${script} ABSOLUTE)
  get_filename_component(script_name ${script} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND vdrc ${script_path} -o ${out} --depfile ${out}.d ${file_folders}
    DEPENDS vdrc ${script_path} ${RES_DEPENDS}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
