# Turns a text asset into a C++ source defining qw::assets::<NAME> as a string view.
file(READ ${INPUT} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE ${OUTPUT}
  "#include <string_view>\n"
  "namespace qw::assets {\n"
  "static const char k${NAME}Bytes[] = {${bytes} '\\0'};\n"
  "extern const std::string_view ${NAME}{k${NAME}Bytes, sizeof(k${NAME}Bytes) - 1};\n"
  "}\n")
