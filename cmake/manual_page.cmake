# A program's manual page is made by the program itself from its option table (--manual-page),
# so that it and --help always agree: man/NAME.1 and man/NAME.1.gz after every build.
function(tarvic_manual_page target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh -c "\"$0\" --manual-page > \"$1\"" $<TARGET_FILE:${target}>
            ${PROJECT_BINARY_DIR}/man/${target}.1
    COMMAND gzip -n -9 -f -k ${PROJECT_BINARY_DIR}/man/${target}.1
    VERBATIM)
endfunction()
