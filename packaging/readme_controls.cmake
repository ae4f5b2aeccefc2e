# controls_from_readme(TABLE_HEADER OUT_VAR): reads the README's table whose
# header row is TABLE_HEADER (for instance "| key | action |") and sets
# OUT_VAR to the same rows as man page paragraphs, the input in bold, then
# what it does, so that the manual pages list the controls exactly as the
# README does. A character the pages cannot spell stops the configuration.
function(controls_from_readme header out_var)
  file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
  string(REPLACE "|" "\\|" header_pattern "${header}")
  string(REGEX MATCH "\n${header_pattern}\n\\|---\\|---\\|\n(\\|[^\n]*\n)+" table "${readme}")
  if(NOT table)
    message(FATAL_ERROR "README.md has no table headed '${header}' for the manual pages")
  endif()
  string(REGEX REPLACE "^\n[^\n]*\n[^\n]*\n" "" rows "${table}")

  string(REPLACE "\\" "\\e" rows "${rows}")
  string(REGEX REPLACE "`([^`\n]*)`" "\\\\fI\\1\\\\fR" rows "${rows}")
  string(REPLACE "–" "\\(en" rows "${rows}")
  string(REPLACE "−" "\\(mi" rows "${rows}")
  string(REPLACE "×" "\\(mu" rows "${rows}")
  string(REPLACE "↔" "\\(<>" rows "${rows}")
  string(REGEX MATCH "[^\n -~]" unknown "${rows}")
  if(unknown)
    message(FATAL_ERROR "README.md's table '${header}' holds a character the manual pages "
                        "do not spell yet: ${unknown}")
  endif()
  string(REGEX REPLACE "\\| ([^|\n]*) \\| ([^|\n]*) \\|\n" ".TP\n\\\\fB\\1\\\\fR\n\\\\&\\2\n"
         rows "${rows}")
  if(rows MATCHES "(^|\n)\\|")
    message(FATAL_ERROR "README.md's table '${header}' has a row that is not two plain cells")
  endif()
  string(REGEX REPLACE "\n$" "" rows "${rows}")
  set(${out_var} "${rows}" PARENT_SCOPE)
endfunction()
