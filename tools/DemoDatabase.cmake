# Creates the demo database beside the executable only when there is none.
if(NOT EXISTS "${DB}")
    execute_process(COMMAND "${TOOL}" --demo "${DB}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "could not create the demo database ${DB}")
    endif()
endif()
