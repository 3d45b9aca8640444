#!/bin/sh
# Checks the sibling plug-in libraries of both architectures with binutils' objdump: each is a DLL
# of its architecture exporting exactly "GetInstance" (undecorated, also in the 32-bit build) and
# needing no compiler run-time DLLs.
# usage: check-plugin-exports.sh <i686 objdump> <i686 bin folder> <x86_64 objdump> <x86_64 bin folder>
set -eu
status=0
fail() {
    echo "FAILED: $*"
    status=1
}

check() {
    objdump=$1
    folder=$2
    format=$3
    for library in assistix lingvar formkit bootvane; do
        dll="$folder/$library.dll"
        if [ ! -f "$dll" ]; then
            fail "$dll missing"
            continue
        fi
        headers=$("$objdump" -p "$dll")
        echo "$headers" | grep -q "file format $format" || fail "$dll is not $format"
        exports=$(echo "$headers" | awk '
            /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
            names && /^\t\[ *[0-9]+\]/ { print $NF; next }
            names { names = 0 }')
        [ "$exports" = "GetInstance" ] || fail "$dll exports '$exports', expected 'GetInstance'"
        runtime=$(echo "$headers" | awk '/DLL Name:/ { print $3 }' | grep -i '^lib' || true)
        [ -z "$runtime" ] || fail "$dll imports compiler run-time DLLs: $runtime"
    done
}

check "$1" "$2" pei-i386
check "$3" "$4" pei-x86-64
[ $status -eq 0 ] && echo "plug-in libraries export GetInstance in both architectures"
exit $status
