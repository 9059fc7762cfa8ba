# Every C++ source of the project is written as the pinned formatter (.clang-format, clang-format 14)
# writes it.
find_program(CLANG_FORMAT NAMES clang-format-14 clang-format REQUIRED)
execute_process(COMMAND git ls-files "*.cpp" "*.h" WORKING_DIRECTORY ${RAIZ}
  OUTPUT_VARIABLE arquivos OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE resultado)
if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "git ls-files falhou")
endif()
string(REPLACE "\n" ";" arquivos "${arquivos}")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${arquivos} WORKING_DIRECTORY ${RAIZ}
  RESULT_VARIABLE resultado ERROR_VARIABLE erros)
if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "Arquivos fora do formato (clang-format-14 -i para corrigir):\n${erros}")
endif()
