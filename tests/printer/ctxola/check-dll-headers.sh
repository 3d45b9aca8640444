#!/bin/sh
# Checks ctxolal5.dll's headers with binutils' objdump: a 64-bit DLL exporting its two functions
# by name at ordinals 1 and 2, carrying manifest resource 2 (type 24), needing no compiler DLLs.
# usage: check-dll-headers.sh <x86_64-w64-mingw32-objdump> <ctxolal5.dll>
set -eu
objdump=$1
dll=$2

headers=$("$objdump" -p "$dll")
status=0
fail() {
    echo "FAILED: $*"
    status=1
}

echo "$headers" | grep -q 'file format pei-x86-64' || fail "not a 64-bit PE file"

# "name ordinal" per export: the name pointer table lists ordinals less the ordinal base.
exports=$(echo "$headers" | awk '
    /^Export Address Table -- Ordinal Base/ { base = $NF }
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && /^\t\[ *[0-9]+\]/ { gsub(/[][]/, " "); print $2, $1 + base; next }
    names { names = 0 }')
expected='GetMyActivationContext 1
ReleaseMyActivationContext 2'
[ "$exports" = "$expected" ] || fail "exports are
$exports
expected
$expected"

# Entry IDs of the resource tree: type, then name, then language level.
resources=$(echo "$headers" | awk '
    /^The .rsrc Resource Directory section:/ { tree = 1; next }
    tree && /^ Resources start/ { exit }
    tree && /Entry: ID:/ {
        level = index($0, "Entry:") - 5
        id = $4; sub(/,$/, "", id)
        if (level == 2) type = id
        else if (level == 4) print type "/" id
    }')
echo "$resources" | grep -qx '0x000018/0x000002' || fail "no manifest resource 2 (type 24/name 2) in: $resources"

runtime=$(echo "$headers" | awk '/DLL Name:/ { print $3 }' | grep -i '^lib' || true)
[ -z "$runtime" ] || fail "imports compiler run-time DLLs: $runtime"

[ $status -eq 0 ] && echo "ctxolal5.dll headers as expected"
exit $status
