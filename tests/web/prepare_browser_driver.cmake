# cmake -DSOURCE=tests/web -DDRIVER=FOLDER -DNPM=npm -DCHROMIUM=/usr/bin/chromium -P prepare_browser_driver.cmake
# Puts the browser test's driver, puppeteer-core at the versions of the
# committed package-lock.json, into FOLDER/node_modules with npm ci, where
# the copy of browser_test.mjs in FOLDER finds it. It downloads no browser
# and runs no package script. Done once; again only when the lock file
# changes. Skipped, saying why, where the browser test could not run anyway
# or npm cannot fetch (outside CI, where that is a failure).
set(lock ${SOURCE}/package-lock.json)
set(stamp ${DRIVER}/installed-package-lock.json)

function(give_up reason)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "${reason}")
  endif()
  message("skipped: ${reason}")
endfunction()

if(NOT EXISTS ${CHROMIUM})
  give_up("no Chromium at ${CHROMIUM}, so no driver is needed")
  return()
endif()
if(EXISTS ${stamp} AND EXISTS ${DRIVER}/node_modules/puppeteer-core/package.json)
  file(SHA256 ${lock} wanted)
  file(SHA256 ${stamp} installed)
  if(wanted STREQUAL installed)
    message(STATUS "puppeteer-core is ready in ${DRIVER}")
    return()
  endif()
endif()
if(NOT NPM)
  give_up("npm is not installed (Debian: npm), so puppeteer-core cannot be prepared")
  return()
endif()

file(REMOVE_RECURSE ${DRIVER}/node_modules ${stamp})
file(COPY ${SOURCE}/package.json ${lock} DESTINATION ${DRIVER})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PUPPETEER_SKIP_DOWNLOAD=1
          ${NPM} ci --no-audit --no-fund --ignore-scripts --loglevel=error
  WORKING_DIRECTORY ${DRIVER}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  give_up("npm ci of the browser test's driver failed (${result})")
  return()
endif()
file(COPY_FILE ${lock} ${stamp})
message(STATUS "puppeteer-core installed in ${DRIVER}")
