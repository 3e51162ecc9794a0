# Writes the example tiles into one JSON file for the page, each file's bytes in hexadecimal under
# its name: cmake -DEXAMPLES=folder -DOUTPUT=file -P WebExamples.cmake
file(GLOB examples ${EXAMPLES}/*)
list(SORT examples)
set(entries)
foreach(example ${examples})
  get_filename_component(name ${example} NAME)
  file(READ ${example} bytes HEX)
  list(APPEND entries "\"${name}\": \"${bytes}\"")
endforeach()
list(JOIN entries ",\n" body)
file(WRITE ${OUTPUT}.new "{${body}}\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
