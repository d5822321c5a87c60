# zelquor_source_date(SOURCE_DIR VAR): the time the packages carry, in seconds since 1970:
# SOURCE_DATE_EPOCH when it is set, else the time of the sources' last commit, else the first
# time a zip archive can hold (1980-01-01).
function(zelquor_source_date source_dir var)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    execute_process(COMMAND git -C ${source_dir} log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      set(epoch 315532800)
    endif()
  endif()
  set(${var} ${epoch} PARENT_SCOPE)
endfunction()
