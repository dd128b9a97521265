# Fails when a lower layer includes a higher one: evo/ must not include parquo/, app/,
# cli/ or Qt; parquo/ must not include app/, cli/ or Qt.
function(check_layer folder forbidden)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${forbidden})")
    if(hits)
      message(SEND_ERROR "${source} reaches into a higher layer: ${hits}")
    endif()
  endforeach()
endfunction()

check_layer(evo "parquo/|app/|cli/|Q")
check_layer(parquo "app/|cli/|Q")
