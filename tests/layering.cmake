# Fails when a source file includes a header of a layer above its own:
#   data < ui < platform < app < the shared lists and output (grids, output)
#   < the features, ranked by what they build on < program.
# The features rank as they depend: the invoices, accounts, calendar and
# upkeep stand on no other feature; counting posts invoices, payments move
# invoices, expenditures move accounts; clients (the Main Screen) hosts the
# counting tabs and opens the payment pop-up. A feature folder not named here
# ranks with the lowest features until it is placed.
# Besides, no feature folder includes another feature's screen header
# (frm*.h, Grid*.h): a feature opens another's screens through the program's
# services, and only the program knows every screen.
# Run as: cmake -DSRC=<source>/src -P layering.cmake
cmake_policy(SET CMP0057 NEW)
set(ranks data 0 ui 1 platform 2 app 3 grids 4 output 4
          invoices 5 accounts 5 calendar 5 maintenance 5
          counting 6 payments 6 expenditures 6
          clients 7
          program 8)
set(shared data ui platform app grids output program)
function(rank_of folder out)
  list(FIND ranks ${folder} i)
  if(i EQUAL -1)
    set(${out} 5 PARENT_SCOPE)
  else()
    math(EXPR j "${i} + 1")
    list(GET ranks ${j} r)
    set(${out} ${r} PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(bad 0)
foreach(f IN LISTS files)
  string(REGEX MATCH "^[^/]+" own ${f})
  rank_of(${own} own_rank)
  file(STRINGS ${SRC}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+)/.*" "\\1" target ${line})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header ${line})
    if(NOT IS_DIRECTORY ${SRC}/${target})
      continue()
    endif()
    rank_of(${target} target_rank)
    if(target_rank GREATER own_rank)
      message(SEND_ERROR "${f} (layer ${own}) includes ${target}/: a layer above its own")
      math(EXPR bad "${bad} + 1")
    endif()
    get_filename_component(name ${header} NAME)
    if(NOT own IN_LIST shared AND NOT target IN_LIST shared AND NOT target STREQUAL own
       AND name MATCHES "^(frm|Grid)")
      message(SEND_ERROR "${f} includes ${header}: another feature's screen")
      math(EXPR bad "${bad} + 1")
    endif()
  endforeach()
endforeach()
if(bad GREATER 0)
  message(FATAL_ERROR "${bad} include(s) break the layering")
endif()
list(LENGTH files n)
message(STATUS "layering: ${n} files, every include within its layer or below")
