# Helpers shared by every library and test folder.

# velta_library(<target> [QT <modules...>] [DEPS <targets...>] [SUBDIRS <folders...>])
#   A static library made of every .cpp/.h in the calling folder and the listed sub-folders.
#   Headers are included by their path under libs/: #include "qfc/QfcObject.h".
function(velta_library target)
    cmake_parse_arguments(ARG "" "" "QT;DEPS;SUBDIRS" ${ARGN})
    set(patterns "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    foreach(sub IN LISTS ARG_SUBDIRS)
        list(APPEND patterns "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h")
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/libs" "${PROJECT_BINARY_DIR}/generated")
    set(qt_libs Qt6::Core)
    foreach(m IN LISTS ARG_QT)
        list(APPEND qt_libs Qt6::${m})
    endforeach()
    target_link_libraries(${target} PUBLIC ${qt_libs} ${ARG_DEPS})
endfunction()

# velta_test(<name> [GUI] [SHEETS <n>] [CHUNK <n>] DEPS <targets...>)
#   One GoogleTest program made of every .cpp in the calling folder, registered with CTest in chunks of up
#   to 8 (CHUNK) consecutive tests of one suite, each chunk one run of the program.
#   GUI programs get a QApplication (offscreen platform), the others a QCoreApplication.
#   SHEETS: the program's drawing-sheet rows (its tests named Kinds/*SheetGeometry*) run in n CTest entries
#   <name>.sheets.<i>, the rows dealt among them by GoogleTest's sharding, so that each process checks many
#   sheets with one reader.
function(velta_test name)
    cmake_parse_arguments(ARG "GUI" "SHEETS;CHUNK" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_executable(${name} ${sources})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE test_main_gui)
    else()
        target_link_libraries(${name} PRIVATE test_main_core)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support)
    # A test program is started once for each of its tests: linked at a fixed address it skips the start-up
    # relocation of its millions of pointers, which cost more than most tests themselves.
    target_link_options(${name} PRIVATE -no-pie)
    set(environment "QT_QPA_PLATFORM=offscreen;VELTA_NO_OPEN=1;VELTA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    set(rows "")
    if(ARG_SHEETS)
        set(rows "Kinds/*SheetGeometry*")
        math(EXPR last "${ARG_SHEETS} - 1")
        foreach(i RANGE ${last})
            add_test(NAME ${name}.sheets.${i} COMMAND ${name} --gtest_filter=${rows})
            set_tests_properties(${name}.sheets.${i} PROPERTIES
                ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHEETS};GTEST_SHARD_INDEX=${i}")
        endforeach()
    endif()
    # The other tests in chunks of a few (VeltaTestChunks.cmake), listed when CTest starts and listed again
    # whenever the program is newer than the list; each chunk run through the program's emulator if it has
    # one (a private session bus).
    if(NOT ARG_CHUNK)
        set(ARG_CHUNK 8)
    endif()
    get_target_property(emulator ${name} CROSSCOMPILING_EMULATOR)
    if(NOT emulator)
        set(emulator "")
    endif()
    string(REPLACE ";" " " emulator "${emulator}")
    set(chunks "${CMAKE_CURRENT_BINARY_DIR}/${name}_chunks.cmake")
    string(CONCAT include
        "if(EXISTS \"$<TARGET_FILE:${name}>\")\n"
        "  if(NOT EXISTS \"${chunks}\" OR NOT \"${chunks}\" IS_NEWER_THAN \"$<TARGET_FILE:${name}>\" OR\n"
        "     NOT \"${chunks}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
        "    include(\"${PROJECT_SOURCE_DIR}/cmake/VeltaTestChunks.cmake\")\n"
        "    velta_write_test_chunks(\"$<TARGET_FILE:${name}>\" \"${chunks}\" \"${rows}\" \"${emulator}\"\n"
        "                            \"${CMAKE_CURRENT_BINARY_DIR}\" ${ARG_CHUNK} ${environment})\n"
        "  endif()\n"
        "  include(\"${chunks}\")\n"
        "else()\n"
        "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
        "endif()\n")
    file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake" CONTENT "${include}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
endfunction()
