# Runs kestrin-tool and one test program with XDG_DATA_HOME and HOME pointing at planted
# folders, and fails unless every planted tree is byte for byte as it was: no file changed,
# added or removed, no folder made. A tool given --data-dir must still keep its log there.
#   cmake -DTOOL=... -DTEST_PROGRAM=... -DTEST_FILTER=... -P DataHomeUntouched.cmake
foreach(required TOOL TEST_PROGRAM TEST_FILTER)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

set(temp "$ENV{TMPDIR}")
if(temp STREQUAL "")
  set(temp /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(work "${temp}/kestrin-data-home-${tag}")
file(REMOVE_RECURSE "${work}")

# Every folder and file under root, each file with its hash.
function(snapshot root out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
  list(SORT entries)
  set(lines "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${root}/${entry}")
      list(APPEND lines "${entry}/")
    else()
      file(SHA256 "${root}/${entry}" hash)
      list(APPEND lines "${entry} ${hash}")
    endif()
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${ARGN}\n${errors}")
  endif()
endfunction()

# A player's data folder with a session log, settings and a database in it.
set(player "${work}/xdg")
file(WRITE "${player}/kestrin/kestrin_session_log.txt" "Session Log: 21:04:51\n21:04:52: a round in progress\n")
file(WRITE "${player}/kestrin/settings.json" "{\"master_volume\": \"0.5\"}\n")
file(WRITE "${player}/kestrin/pwk.mzt" "the player's database\n")
set(playerHome "${work}/home")
file(WRITE "${playerHome}/.local/share/kestrin/kestrin_session_log.txt" "Session Log: 08:00:00\n")
# A home that has never held the game's data: nothing may appear in it.
set(bareHome "${work}/bare-home")
file(WRITE "${bareHome}/notes.txt" "nothing of the game's\n")

set(trees "${player}" "${playerHome}" "${bareHome}")
set(index 0)
foreach(tree IN LISTS trees)
  snapshot("${tree}" before_${index})
  math(EXPR index "${index} + 1")
endforeach()

# Each run's words, separated by commas.
set(tool_runs hole,--seed,53235600,--biome,0 flight,--speed,9,--glide,5,--turn,-1,--fade,2,--steps,5)
foreach(environment "XDG_DATA_HOME=${player};HOME=${playerHome}" "--unset=XDG_DATA_HOME;HOME=${bareHome}")
  foreach(run IN LISTS tool_runs)
    string(REPLACE "," ";" run "${run}")
    run_checked(${CMAKE_COMMAND} -E env ${environment} "${TOOL}" ${run})
  endforeach()
  run_checked(${CMAKE_COMMAND} -E env ${environment} "${TEST_PROGRAM}" "--gtest_filter=${TEST_FILTER}")
endforeach()

set(index 0)
set(changed "")
foreach(tree IN LISTS trees)
  snapshot("${tree}" after)
  if(NOT after STREQUAL before_${index})
    string(APPEND changed "\n${tree}:\n  before: ${before_${index}}\n  after:  ${after}")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

# Asked for one, the tool keeps its log in the folder it was given.
set(asked "${work}/asked")
run_checked(${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${player}" "HOME=${playerHome}"
            "${TOOL}" --data-dir "${asked}" hole --seed 53235600 --biome 0)
set(log "")
if(EXISTS "${asked}/kestrin_session_log.txt")
  file(READ "${asked}/kestrin_session_log.txt" log)
endif()

file(REMOVE_RECURSE "${work}")
if(NOT changed STREQUAL "")
  message(FATAL_ERROR "the player's data was touched:${changed}")
endif()
if(NOT log MATCHES "^Session Log: [0-9:]+\n[0-9:]+: Building hole\\.")
  message(FATAL_ERROR "kestrin-tool --data-dir kept no session log of the hole it built: '${log}'")
endif()
message(STATUS "every planted tree is unchanged")
