# The hardening that Debian's build flags give, for the programs and for
# everything built beside them: position-independent executables, a stack
# protector, checked string and memory calls, and a read-only relocation
# table bound at start. The checked calls need optimisation and clash with
# the sanitizers' own checks, so only optimised builds without them get them.
add_compile_options(-fPIE -fstack-protector-strong)
if(NOT WITH_SANITIZERS AND NOT WITH_FUZZERS)
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=3>)
endif()
add_link_options(-pie LINKER:-z,relro LINKER:-z,now)
