# vantrel::options: the compile and link settings every Vantrel target links, computed once
# for the compiler in use. Warnings (errors too with VANTREL_WERROR), and the sanitizers of
# VANTREL_SANITIZE or the fuzz build, which instrument everything they compile, the core and
# its tests among them. The fuzz targets add the fuzzer runtime themselves.
add_library(vantrel_options INTERFACE)
add_library(vantrel::options ALIAS vantrel_options)

if(MSVC)
  target_compile_options(vantrel_options INTERFACE /W4 /permissive- /utf-8 /Zc:__cplusplus
    $<$<BOOL:${VANTREL_WERROR}>:/WX>)
  target_compile_definitions(vantrel_options INTERFACE NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)
  if(VANTREL_SANITIZE)
    target_compile_options(vantrel_options INTERFACE /fsanitize=address)
  endif()
else()
  target_compile_options(vantrel_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    $<$<BOOL:${VANTREL_WERROR}>:-Werror>)
  if(WIN32)
    target_compile_definitions(vantrel_options INTERFACE NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)
  endif()
  set(sanitizers "")
  if(VANTREL_SANITIZE)
    set(sanitizers address,undefined)
  endif()
  if(VANTREL_BUILD_FUZZ)
    set(sanitizers address,undefined,fuzzer-no-link)
  endif()
  if(sanitizers)
    target_compile_options(vantrel_options INTERFACE
      -fsanitize=${sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(vantrel_options INTERFACE -fsanitize=address,undefined)
  endif()
endif()
