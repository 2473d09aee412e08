# One place for the warnings and the Qt defines every target of the program shares.
add_library(mervo_compile_settings INTERFACE)
target_compile_features(mervo_compile_settings INTERFACE cxx_std_20)
target_compile_options(mervo_compile_settings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<BOOL:${MERVO_WERROR}>>:-Werror>)
target_compile_definitions(mervo_compile_settings INTERFACE
  QT_NO_CAST_FROM_BYTEARRAY
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_include_directories(mervo_compile_settings INTERFACE ${PROJECT_SOURCE_DIR})
