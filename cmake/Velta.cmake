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

# velta_test(<name> [GUI] [SHEETS <n>] DEPS <targets...>)
#   One GoogleTest program made of every .cpp in the calling folder, registered with CTest.
#   GUI programs get a QApplication (offscreen platform), the others a QCoreApplication.
#   SHEETS: the program's drawing-sheet rows (its tests named Kinds/*SheetGeometry*) run in n CTest entries
#   <name>.sheets.<i>, the rows dealt among them by GoogleTest's sharding, so that each process checks many
#   sheets with one reader; every other test is an entry of its own.
function(velta_test name)
    cmake_parse_arguments(ARG "GUI" "SHEETS" "DEPS" ${ARGN})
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
    set(filter "")
    if(ARG_SHEETS)
        set(rows "Kinds/*SheetGeometry*")
        set(filter TEST_FILTER "-${rows}")
        math(EXPR last "${ARG_SHEETS} - 1")
        foreach(i RANGE ${last})
            add_test(NAME ${name}.sheets.${i} COMMAND ${name} --gtest_filter=${rows})
            set_tests_properties(${name}.sheets.${i} PROPERTIES
                ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHEETS};GTEST_SHARD_INDEX=${i}")
        endforeach()
    endif()
    gtest_discover_tests(${name}
        ${filter}
        DISCOVERY_TIMEOUT 60
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "${environment}")
endfunction()
