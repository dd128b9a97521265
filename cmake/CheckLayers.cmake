# Fails when a file includes a layer above its own. Run as a test:
#   cmake -DROOT=<repository> -P cmake/CheckLayers.cmake
#
# The programs: evo/ (the engine) knows nothing of parquo/, app/, cli/ or Qt; parquo/
# nothing of app/, cli/ or Qt; app/ and cli/ nothing of each other. Inside parquo/ the
# layout core (layout/) knows nothing of the engine, nor of the files and the search glue
# above it; files/ knows nothing of the search glue. Inside evo/ the folders stand in this
# order, lowest first, and a file includes only its own folder and those below it.
cmake_policy(VERSION 3.16)

set(EngineFolders core genotype population variation algorithms permutation ordersearch engine)

# Reports every include of `folder`'s files that matches `forbidden`.
function(forbid_includes folder forbidden)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${forbidden})")
    if(hits)
      file(RELATIVE_PATH name "${ROOT}" "${source}")
      message(SEND_ERROR "${name} reaches into a higher layer: ${hits}")
    endif()
  endforeach()
endfunction()

forbid_includes(evo "parquo/|app/|cli/|Q")
forbid_includes(parquo "app/|cli/|Q")
forbid_includes(parquo/layout "evo/|parquo/files/|parquo/search/")
forbid_includes(parquo/files "parquo/search/")
forbid_includes(app "cli/")
forbid_includes(cli "app/|Q")

list(LENGTH EngineFolders count)
math(EXPR last "${count} - 1")
foreach(position RANGE ${last})
  list(GET EngineFolders ${position} folder)
  set(higher "")
  math(EXPR next "${position} + 1")
  if(next LESS_EQUAL last)
    foreach(above RANGE ${next} ${last})
      list(GET EngineFolders ${above} name)
      list(APPEND higher "evo/${name}/")
    endforeach()
    string(REPLACE ";" "|" higher "${higher}")
    forbid_includes("evo/${folder}" "${higher}")
  endif()
endforeach()

# A folder of evo/ or parquo/ that the order leaves out would escape the check.
file(GLOB present LIST_DIRECTORIES true RELATIVE "${ROOT}/parquo" "${ROOT}/parquo/*")
foreach(entry IN LISTS present)
  if(IS_DIRECTORY "${ROOT}/parquo/${entry}" AND NOT entry MATCHES "^(layout|files|search)$")
    message(SEND_ERROR "parquo/${entry} has no place among the layout core's roles")
  endif()
endforeach()
file(GLOB loose RELATIVE "${ROOT}/parquo" "${ROOT}/parquo/*.h" "${ROOT}/parquo/*.cpp")
foreach(entry IN LISTS loose)
  message(SEND_ERROR "parquo/${entry} stands outside the folders of the roles")
endforeach()
file(GLOB present LIST_DIRECTORIES true RELATIVE "${ROOT}/evo" "${ROOT}/evo/*")
foreach(entry IN LISTS present)
  if(IS_DIRECTORY "${ROOT}/evo/${entry}" AND NOT entry IN_LIST EngineFolders)
    message(SEND_ERROR "evo/${entry} has no place in the order of the engine's folders")
  endif()
endforeach()
