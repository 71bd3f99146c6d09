cmake_minimum_required(VERSION 3.20)
# Runs the seed generator from an empty folder of its own, writing into OUT, and fails when the
# generator leaves anything in the folder it was started from. OUT starts empty, so that it holds only what
# this run wrote.
file(REMOVE_RECURSE "${WORK_DIR}" "${OUT}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${GENERATOR}" "${OUT}" WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the seed generator failed: ${result}")
endif()
file(GLOB left "${WORK_DIR}/*" "${WORK_DIR}/.*")
if(left)
    message(FATAL_ERROR "the seed generator wrote beside itself: ${left}")
endif()
