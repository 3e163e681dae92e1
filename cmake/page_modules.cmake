# The page's script from its ES modules, without node: included by
# embed_page.cmake.
#
#   page_script(DIR MAIN NAMES_BASE OUT_VAR)
#
# DIR holds the modules (every .js file under it but the node tests,
# *_test.js, and the test-only modules of testing/); MAIN, a file name in
# DIR, is the one module that runs anything as it loads. The script is MAIN
# and the modules it imports, directly or not, each taken once, a module
# after every module it imports (depth first from MAIN, in the order of the
# import statements). Each module is wrapped in a function of its own, which
# binds its imports from the objects the earlier modules' functions
# returned and returns its exports, so that a name a module does not export
# stays its own; the whole is one strict function, so nothing reaches the
# window that a module does not put there. Messages name the files by their
# path from NAMES_BASE.
#
# What the build reads of a module, and refuses otherwise (the ESLint rules
# of lint/page_modules.mjs say the same while editing):
#   import {a, b as c} from "./file.js";   at the start of a line, names only
#                                          (the braces may span lines), a
#                                          path relative to the module
#   export const NAME = ...                at the start of a line, one name
#   export function NAME(...)
#   export class NAME ...
# A module imports only names that another module exports; the imports
# form no cycle; every module of DIR is imported (a file nothing takes in
# would be dead code). Imports are bound once, after the imported module has
# run: an export is never reassigned (hence no `export let`).

set(page_import_form "\nimport {([^};]*)} from \"([^\"\n;]*)\"")
set(page_export_form "\nexport (const|function|class) ([A-Za-z_][A-Za-z0-9_]*)")

# The script's name for the object that module `path` of `dir` returns
# (module_NAME for dir/NAME.js), which also prefixes what the build keeps of
# the module.
function(page_module_variable dir path out_var)
  file(RELATIVE_PATH name "${dir}" "${path}")
  string(REGEX REPLACE "\\.js$" "" name "${name}")
  string(MAKE_C_IDENTIFIER "${name}" id)
  set(${out_var} "module_${id}" PARENT_SCOPE)
endfunction()

# Fails when a line of `text` still begins with `keyword` once the forms the
# build reads are taken out of it: a form it cannot read.
function(page_module_refuse_rest text keyword shown reads)
  string(REGEX MATCH "\n[ \t]*${keyword}[ \t\n{*]" rest "${text}")
  if(NOT rest STREQUAL "")
    message(FATAL_ERROR "${shown}: an ${keyword} the build cannot read (it reads ${reads} at the start of a line)")
  endif()
endfunction()

# One import statement of module `shown` (in folder `from`): sets in the
# caller's scope import_target (the module imported, one of `known`),
# import_names (the names taken, comma-separated) and import_binding (the
# statement that binds them).
function(page_import statement from shown known dir names_base)
  string(REGEX REPLACE "^${page_import_form}$" "\\1" names "${statement}")
  string(REGEX REPLACE "^${page_import_form}$" "\\2" specifier "${statement}")
  if(NOT specifier MATCHES "^\\.\\.?/.*\\.js$")
    message(FATAL_ERROR "${shown} imports \"${specifier}\": a module imports the page's modules only, by a path "
                        "from its own folder (\"./file.js\")")
  endif()
  cmake_path(ABSOLUTE_PATH specifier BASE_DIRECTORY "${from}" NORMALIZE OUTPUT_VARIABLE target)
  if(NOT target IN_LIST known)
    file(RELATIVE_PATH target_shown "${names_base}" "${target}")
    if(EXISTS "${target}")
      message(FATAL_ERROR "${shown} imports \"${specifier}\": ${target_shown} is not a module of the page")
    endif()
    message(FATAL_ERROR "${shown} imports \"${specifier}\": there is no ${target_shown}")
  endif()
  string(REGEX REPLACE "[ \t\n]+" " " names "${names}")
  string(REPLACE "," ";" names "${names}")
  set(taken "")
  set(parts "")
  foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    if(name STREQUAL "")
      continue()
    endif()
    if(NOT name MATCHES "^([A-Za-z_][A-Za-z0-9_]*)( as ([A-Za-z_][A-Za-z0-9_]*))?$")
      message(FATAL_ERROR "${shown} imports \"${name}\" from \"${specifier}\": the build reads plain names "
                          "and \"name as other\"")
    endif()
    list(APPEND taken "${CMAKE_MATCH_1}")
    if("${CMAKE_MATCH_3}" STREQUAL "")
      list(APPEND parts "${CMAKE_MATCH_1}")
    else()
      list(APPEND parts "${CMAKE_MATCH_1}: ${CMAKE_MATCH_3}")
    endif()
  endforeach()
  page_module_variable("${dir}" "${target}" module)
  list(JOIN parts ", " parts)
  list(JOIN taken "," taken)
  set(import_target "${target}" PARENT_SCOPE)
  set(import_names "${taken}" PARENT_SCOPE)
  set(import_binding "const {${parts}} = ${module};\n" PARENT_SCOPE)
endfunction()

# Reads module `path` of `dir` and sets, in the caller's scope,
# <prefix>_imports (the modules it imports, in order), <prefix>_wanted (a
# "module|names" pair an import statement), <prefix>_bindings (the
# statements that bind the imports), <prefix>_exports and <prefix>_body (its
# text without the import statements and with the export keywords taken
# off). `known`: the modules of dir.
function(page_module_read dir path prefix known names_base)
  file(RELATIVE_PATH shown "${names_base}" "${path}")
  file(READ "${path}" content)
  refuse_end_tag("${content}" script "${shown}")
  cmake_path(GET path PARENT_PATH from)
  set(text "\n${content}")

  string(REGEX MATCHALL "${page_import_form}" statements "${text}")
  string(REGEX REPLACE "${page_import_form};" "\n" body "${text}")
  page_module_refuse_rest("${body}" import "${shown}" "import {a, b as c} from \"./file.js\";")
  set(imports "")
  set(wanted "")
  set(bindings "")
  foreach(statement IN LISTS statements)
    page_import("${statement}" "${from}" "${shown}" "${known}" "${dir}" "${names_base}")
    list(APPEND imports "${import_target}")
    list(APPEND wanted "${import_target}|${import_names}")
    string(APPEND bindings "${import_binding}")
  endforeach()

  string(REGEX MATCHALL "${page_export_form}" declarations "${body}")
  set(exports "")
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE "^${page_export_form}$" "\\2" name "${declaration}")
    list(APPEND exports "${name}")
  endforeach()
  string(REGEX REPLACE "${page_export_form}" "\n\\1 \\2" body "${body}")
  page_module_refuse_rest("${body}" export "${shown}"
                          "export const NAME, export function NAME and export class NAME")

  set(${prefix}_imports "${imports}" PARENT_SCOPE)
  set(${prefix}_wanted "${wanted}" PARENT_SCOPE)
  set(${prefix}_bindings "${bindings}" PARENT_SCOPE)
  set(${prefix}_exports "${exports}" PARENT_SCOPE)
  set(${prefix}_body "${body}" PARENT_SCOPE)
endfunction()

# Fails unless each name module `m` (at `path`) takes from another module is
# one that module exports.
function(page_module_check_names dir path m names_base)
  foreach(pair IN LISTS ${m}_wanted)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 target)
    list(GET pair 1 names)
    string(REPLACE "," ";" names "${names}")
    page_module_variable("${dir}" "${target}" t)
    foreach(name IN LISTS names)
      if(NOT name IN_LIST ${t}_exports)
        file(RELATIVE_PATH shown "${names_base}" "${path}")
        file(RELATIVE_PATH target_shown "${names_base}" "${target}")
        message(FATAL_ERROR "${shown} imports ${name} from ${target_shown}, which does not export it")
      endif()
    endforeach()
  endforeach()
endfunction()

# Fails with the cycle `stack` closes from `target` on (a module on the
# stack imported again).
function(page_module_refuse_cycle stack target names_base)
  list(FIND stack "${target}" from)
  list(SUBLIST stack ${from} -1 cycle)
  list(APPEND cycle "${target}")
  set(shown "")
  foreach(step IN LISTS cycle)
    file(RELATIVE_PATH step "${names_base}" "${step}")
    list(APPEND shown "${step}")
  endforeach()
  list(JOIN shown " -> " shown)
  message(FATAL_ERROR "the page's modules import each other in a cycle: ${shown}")
endfunction()

function(page_script dir main names_base out_var)
  file(GLOB_RECURSE found LIST_DIRECTORIES false "${dir}/*.js")
  set(known "")
  foreach(path IN LISTS found)
    file(RELATIVE_PATH name "${dir}" "${path}")
    if(NOT name MATCHES "_test\\.js$" AND NOT name MATCHES "^testing/")
      list(APPEND known "${path}")
    endif()
  endforeach()
  set(main_path "${dir}/${main}")
  if(NOT main_path IN_LIST known)
    message(FATAL_ERROR "the page's main module ${main} is not in ${dir}")
  endif()

  # Depth first from the main module, with an explicit stack of the modules
  # being read (<module>_next: its next import to follow); a module imported
  # while it is on the stack closes a cycle. A module is done, and joins the
  # order, once every module it imports is.
  page_module_variable("${dir}" "${main_path}" m)
  page_module_read("${dir}" "${main_path}" ${m} "${known}" "${names_base}")
  set(${m}_next 0)
  set(${m}_state open)
  set(stack "${main_path}")
  set(depth 1)
  set(order "")
  while(depth GREATER 0)
    list(GET stack -1 path)
    page_module_variable("${dir}" "${path}" m)
    list(LENGTH ${m}_imports count)
    if(${m}_next LESS count)
      list(GET ${m}_imports ${${m}_next} target)
      math(EXPR ${m}_next "${${m}_next} + 1")
      page_module_variable("${dir}" "${target}" t)
      if("${${t}_state}" STREQUAL "open")
        page_module_refuse_cycle("${stack}" "${target}" "${names_base}")
      elseif("${${t}_state}" STREQUAL "")
        page_module_read("${dir}" "${target}" ${t} "${known}" "${names_base}")
        set(${t}_next 0)
        set(${t}_state open)
        list(APPEND stack "${target}")
      endif()
    else()
      page_module_check_names("${dir}" "${path}" ${m} "${names_base}")
      set(${m}_state done)
      list(POP_BACK stack)
      list(APPEND order "${path}")
    endif()
    list(LENGTH stack depth)
  endwhile()

  foreach(path IN LISTS known)
    page_module_variable("${dir}" "${path}" m)
    if(NOT "${${m}_state}" STREQUAL "done")
      file(RELATIVE_PATH shown "${names_base}" "${path}")
      message(FATAL_ERROR "${shown} is a module no module of the page imports (from ${main})")
    endif()
  endforeach()

  set(script "// The page's script: reads the diagram from the data block, draws it on a
// canvas (only what is in view, with a level of detail), and lets the reader
// pan, zoom, search and follow a prototype's family. Text from the data is
// shown only through textContent and fillText. The whole script is one
// function, so it adds nothing to the window but window.protodiag; each of
// its modules is a function of its own, which returns what it exports.
(() => {
\"use strict\";
")
  foreach(path IN LISTS order)
    page_module_variable("${dir}" "${path}" m)
    file(RELATIVE_PATH shown "${names_base}" "${path}")
    if(path STREQUAL main_path)
      string(APPEND script "\n// ${shown}\n(() => {\n${${m}_bindings}${${m}_body}})();\n")
    else()
      list(JOIN ${m}_exports ", " exports)
      string(APPEND script "\n// ${shown}\nconst ${m} = (() => {\n${${m}_bindings}${${m}_body}\nreturn {${exports}};\n})();\n")
    endif()
  endforeach()
  string(APPEND script "})();\n")
  set(${out_var} "${script}" PARENT_SCOPE)
endfunction()
