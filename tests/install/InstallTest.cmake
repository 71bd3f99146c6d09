# cmake -DBUILD_DIR=<build tree> -DPREFIX=<empty folder to install into> -DPRODUCT=<product name>
#       -P InstallTest.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

# The program starts from the prefix, with a working folder outside both trees.
set(program "${PREFIX}/bin/velta-culvert")
execute_process(COMMAND "${program}" --version WORKING_DIRECTORY "${PREFIX}/.."
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} --version failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "^${PRODUCT} [0-9]+\\.[0-9]+")
    message(FATAL_ERROR "${program} --version printed:\n${out}")
endif()

# The folders the program finds from its own path: the parent of its folder holds the installation's
# folders, and the plug-in folder exists.
get_filename_component(base "${program}/../.." ABSOLUTE)
foreach(file Hats/CrossSection.htf Support/Codes.ini Support/CulvertConstructions.ccl Fonts/TXT.shp Fonts/ROMAND.shp Fonts/HERSHEY.txt)
    if(NOT EXISTS "${base}/${file}")
        message(FATAL_ERROR "the installed tree lacks ${file}")
    endif()
endforeach()
if(NOT IS_DIRECTORY "${base}/lib/velta-culvert/plugins")
    message(FATAL_ERROR "the installed tree lacks the plug-in folder")
endif()
# The installed machine hive, when there is one, names no system information tool: the about box's
# button for it stays disabled.
if(EXISTS "${base}/etc/machine.reg")
    file(READ "${base}/etc/machine.reg" hive)
    string(TOLOWER "${hive}" hive)
    if(hive MATCHES "msinfo")
        message(FATAL_ERROR "the installed machine hive names a system information tool")
    endif()
endif()
# Installed files are the build's own, byte for byte.
foreach(file Fonts/ROMAND.shp Hats/CrossSection.htf)
    file(SHA256 "${base}/${file}" installed)
    file(SHA256 "${BUILD_DIR}/${file}" built)
    if(NOT installed STREQUAL built)
        message(FATAL_ERROR "${file} differs from the build tree's")
    endif()
endforeach()
# A family's staging library source (data/library-<family>) is neither copied into the build tree nor
# installed, and neither are the test libraries compiled from it (with their table descriptions, which
# stay in the test library's own folder). A family whose folders moved into data/library installs its
# table descriptions into Hats like the round pipes' own.
file(GLOB staged LIST_DIRECTORIES true "${BUILD_DIR}/library-*" "${base}/library-*" "${base}/*Library")
if(staged)
    message(FATAL_ERROR "staging library files in the build or installed tree: ${staged}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed into ${PREFIX} and started ${PRODUCT} from there")
