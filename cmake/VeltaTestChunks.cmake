# Run by CTest before the tests (see velta_test in Velta.cmake): lists a GoogleTest program's tests and
# writes a CTest file that runs them in chunks of consecutive tests of one suite, each chunk one process.
# A test program costs about as much to start as most of its tests take to run (sanitizers map their
# shadow memory and register every global), so starting it once for a few tests instead of once for each
# halves the suite's time; the chunk's output still names every test that ran and failed.
#
# velta_write_test_chunks(<program> <ctest file> <excluded filter> <emulator> <working directory>
#                         <chunk size> <environment...>)
# The emulator, a command line the chunks run the program through (empty for none), is not used to list.
function(velta_write_test_chunks program file excluded emulator directory size)
    set(environment ${ARGN})
    set(filter "")
    if(excluded)
        set(filter "--gtest_filter=-${excluded}")
    endif()
    execute_process(COMMAND "${program}" --gtest_list_tests ${filter}
                    WORKING_DIRECTORY "${directory}"
                    TIMEOUT 60
                    OUTPUT_VARIABLE output
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Cannot list the tests of ${program} (${result}):\n${output}")
    endif()
    # A parameterized test is listed with its parameter as a comment; names hold neither brackets nor
    # semicolons, so once the comments are gone every line is one list element.
    string(REGEX REPLACE "  #[^\n]*" "" output "${output}")
    string(REPLACE ";" "" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")

    string(REPLACE ";" "\\;" environment "${environment}")
    set(command "")
    if(emulator)
        separate_arguments(words UNIX_COMMAND "${emulator}")
        foreach(word IN LISTS words)
            string(APPEND command "[==[${word}]==] ")
        endforeach()
    endif()
    set(script "")
    set(suite "")
    set(chunk "")
    set(count 0)
    macro(flush_chunk)
        if(count GREATER 0)
            list(GET chunk 0 first)
            if(count EQUAL 1)
                set(title "${first}")
            else()
                math(EXPR more "${count} - 1")
                set(title "${first} +${more}")
            endif()
            list(JOIN chunk ":" patterns)
            # Each test's name is a label of its chunk: `ctest -L <name>` finds the chunk that runs it.
            list(JOIN chunk "\\;" labels)
            string(APPEND script
                   "add_test([==[${title}]==] ${command}\"${program}\" [==[--gtest_filter=${patterns}]==])\n"
                   "set_tests_properties([==[${title}]==] PROPERTIES WORKING_DIRECTORY \"${directory}\" "
                   "ENVIRONMENT \"${environment}\" LABELS \"${labels}\")\n")
        endif()
        set(chunk "")
        set(count 0)
    endmacro()
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ ].*)\\.$")
            flush_chunk()
            set(suite "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  ([^ ]+)$")
            list(APPEND chunk "${suite}.${CMAKE_MATCH_1}")
            math(EXPR count "${count} + 1")
            if(count EQUAL size)
                flush_chunk()
            endif()
        endif()
    endforeach()
    flush_chunk()
    file(WRITE "${file}" "${script}")
endfunction()
