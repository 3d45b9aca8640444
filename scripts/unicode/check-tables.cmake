# Fails when the generated Unicode tables or their test fixture were not regenerated after
# generate-tables.mjs or package-lock.json changed, or were edited by hand (each carries the
# digest of its own text without that line). Run with: cmake -DROOT=<repository> -P <this>
if(NOT ROOT)
    message(FATAL_ERROR "check-tables.cmake: pass -DROOT=<repository root>")
endif()

set(generator "${ROOT}/scripts/unicode/generate-tables.mjs")
set(lock "${ROOT}/scripts/unicode/package-lock.json")
file(SHA256 "${generator}" generator_hash)
file(SHA256 "${lock}" lock_hash)
string(SHA256 expected "${generator_hash}${lock_hash}")

foreach(generated
        "${ROOT}/framework/core/UnicodeTablesData.inc"
        "${ROOT}/tests/framework/core/data/unicode-4.0.0-properties.txt")
    set(found "")
    if(EXISTS "${generated}")
        file(STRINGS "${generated}" lines LIMIT_COUNT 8 REGEX "generator-inputs-sha256: [0-9a-f]+")
        if(lines MATCHES "generator-inputs-sha256: ([0-9a-f]+)")
            set(found "${CMAKE_MATCH_1}")
        endif()
    endif()
    if(NOT found STREQUAL expected)
        message(FATAL_ERROR
            "${generated} is out of date: scripts/unicode/generate-tables.mjs or its "
            "package-lock.json changed since it was generated.\n"
            "Regenerate it with: cd scripts/unicode && npm ci && npm run generate")
    endif()
    file(READ "${generated}" content)
    set(recorded "")
    if(content MATCHES "content-sha256: ([0-9a-f]+)\n")
        set(recorded "${CMAKE_MATCH_1}")
    endif()
    string(REGEX REPLACE "[^\n]*content-sha256: [0-9a-f]+\n" "" rest "${content}")
    string(SHA256 actual "${rest}")
    if(NOT recorded STREQUAL actual)
        message(FATAL_ERROR
            "${generated} was changed after it was generated: its content no longer matches the "
            "digest it carries.\n"
            "Regenerate it with: cd scripts/unicode && npm ci && npm run generate")
    endif()
endforeach()
