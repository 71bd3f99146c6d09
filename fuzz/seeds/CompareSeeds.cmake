cmake_minimum_required(VERSION 3.20)
# Compares the seeds the generator wrote (GENERATED) with the committed ones (COMMITTED): each generated
# file is committed with the same bytes, and each committed file is generated, except the projects kept
# beside the generated ones (library-findings-*.vtc, the project of the committed library findings).
file(GLOB_RECURSE generated RELATIVE "${GENERATED}" "${GENERATED}/*")
file(GLOB_RECURSE committed RELATIVE "${COMMITTED}" "${COMMITTED}/*")
set(faults "")
foreach(name IN LISTS generated)
    if(NOT EXISTS "${COMMITTED}/${name}")
        string(APPEND faults "\n  not committed: ${name}")
    else()
        file(SHA256 "${GENERATED}/${name}" a)
        file(SHA256 "${COMMITTED}/${name}" b)
        if(NOT a STREQUAL b)
            string(APPEND faults "\n  differs: ${name}")
        endif()
    endif()
endforeach()
foreach(name IN LISTS committed)
    get_filename_component(base "${name}" NAME)
    if(NOT EXISTS "${GENERATED}/${name}" AND NOT base MATCHES "^library-findings-")
        string(APPEND faults "\n  not generated: ${name}")
    endif()
endforeach()
if(faults)
    message(FATAL_ERROR "the committed seeds are not what the generator writes:${faults}\n"
                        "Write them again (build/ci/fuzz/velta_fuzz_seeds fuzz/corpus, removing the files it no "
                        "longer writes) and commit them.")
endif()
