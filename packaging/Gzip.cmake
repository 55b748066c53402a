# Compresses IN into OUT as gzip -9n does: the smallest form, without the
# file's name and time, so that the output depends on the bytes alone.
# Usage: cmake -DIN=FILE -DOUT=FILE.gz -P Gzip.cmake
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9nc INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "gzip could not compress ${IN}: ${result}")
endif()
file(RENAME ${OUT}.part ${OUT})
