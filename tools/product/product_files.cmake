# The product's texts and the hashed names of the page files that the
# engine, the page and the asset generator all name, read from one source
# (engine/vocabulary/product.json: "texts" and "pageFiles", each an object
# of NAME: text) and written out for C++ and TypeScript at configure time.
#
# varnolt_product_constants(JSON PREFIX): sets PREFIX_NAMES (every name, texts
# first) and PREFIX_<NAME> for each, in the caller's scope.
# varnolt_write_product_files(JSON CPP_HEADER TS_MODULE): writes both files,
# touching each only when its content changes, and re-runs the configure step
# when the source changes.
function(varnolt_product_constants json prefix)
  file(READ ${json} _doc)
  set(_names)
  foreach(_group texts pageFiles)
    string(JSON _n LENGTH "${_doc}" ${_group})
    math(EXPR _last "${_n} - 1")
    foreach(_i RANGE ${_last})
      string(JSON _name MEMBER "${_doc}" ${_group} ${_i})
      string(JSON _value GET "${_doc}" ${_group} ${_name})
      if(NOT _name MATCHES "^[A-Z][A-Z0-9_]*$")
        message(FATAL_ERROR "${json}: ${_name} is no constant's name (capitals, digits and _)")
      endif()
      if(_value MATCHES "[\n\r\t]")
        message(FATAL_ERROR "${json}: ${_name} holds a line break or tab")
      endif()
      list(APPEND _names ${_name})
      set(${prefix}_${_name} "${_value}" PARENT_SCOPE)
    endforeach()
  endforeach()
  set(${prefix}_NAMES ${_names} PARENT_SCOPE)
endfunction()

# Writes CONTENT to PATH only when it differs from what PATH holds.
function(_varnolt_write_if_changed path content)
  if(EXISTS ${path})
    file(READ ${path} _old)
    if(_old STREQUAL content)
      return()
    endif()
  endif()
  get_filename_component(_dir ${path} DIRECTORY)
  file(MAKE_DIRECTORY ${_dir})
  file(WRITE ${path} "${content}")
endfunction()

function(varnolt_write_product_files json cpp_header ts_module)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${json})
  varnolt_product_constants(${json} _p)
  file(RELATIVE_PATH _source ${PROJECT_SOURCE_DIR} ${json})
  set(_cpp "// Written by the configure step from ${_source}: edit that file, not this one.\n#pragma once\n\n#include <string_view>\n\nnamespace engine {\n\n")
  set(_ts "// Written by the configure step from ${_source}: edit that file, not this one.\n")
  foreach(_name ${_p_NAMES})
    set(_value "${_p_${_name}}")
    string(REPLACE "\\" "\\\\" _escaped "${_value}")
    string(REPLACE "\"" "\\\"" _cpp_value "${_escaped}")
    string(REPLACE "'" "\\'" _ts_value "${_escaped}")
    string(APPEND _cpp "inline constexpr std::string_view ${_name} = \"${_cpp_value}\";\n")
    string(APPEND _ts "export const ${_name} = '${_ts_value}';\n")
  endforeach()
  string(APPEND _cpp "\n}  // namespace engine\n")
  _varnolt_write_if_changed(${cpp_header} "${_cpp}")
  _varnolt_write_if_changed(${ts_module} "${_ts}")
endfunction()
