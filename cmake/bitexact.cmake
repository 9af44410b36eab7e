# The same inputs must give the same weight bits on every build and machine:
# a target that trains or computes weights calls ormiquent_bit_exact(target),
# so the compiler never fuses a multiply and an add into one rounding.
function(ormiquent_bit_exact target)
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()
