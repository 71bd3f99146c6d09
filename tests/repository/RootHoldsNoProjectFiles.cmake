cmake_minimum_required(VERSION 3.20)
# Fails when the root of the source tree holds a project file or a project backup, or when the backups
# the program makes beside a saved project are not ignored.
file(GLOB stray LIST_DIRECTORIES false "${SOURCE_DIR}/*.vtc" "${SOURCE_DIR}/*.~vtc")
if(stray)
    message(FATAL_ERROR "project files in the root of the source tree: ${stray}")
endif()
file(STRINGS "${SOURCE_DIR}/.gitignore" ignored)
if(NOT "*.~vtc" IN_LIST ignored)
    message(FATAL_ERROR ".gitignore does not ignore the program's backups (*.~vtc)")
endif()
