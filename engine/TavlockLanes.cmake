# tavlock_lane_sources(FILE... SET), from the folder of the files: builds each
# FILE for the x86 instruction set SET (AVX2 or AVX512) where the compiler
# targets x86; elsewhere the files build as they are and hold nothing
# (src/lanes/lane_sets.h).
function(tavlock_lane_sources)
  list(POP_BACK ARGN set)
  set(flags_AVX2 -mavx2)
  set(flags_AVX512 -mavx512f -mavx512cd -mavx512bw -mavx512vbmi)
  if(NOT EMSCRIPTEN AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$"
     AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${flags_${set}};-ffp-contract=off")
  endif()
endfunction()
