#!/bin/sh
# Checks the 32-bit deliverable purgalink.dll with binutils' objdump: a DLL for i386 that exports
# exactly "GetInstance" (undecorated) and needs no compiler run-time DLLs.
# usage: check-export.sh <i686 objdump> <purgalink.dll>
set -eu
headers=$("$1" -p "$2")
echo "$headers" | grep -q "file format pei-i386" || { echo "FAILED: $2 is not pei-i386"; exit 1; }
exports=$(echo "$headers" | awk '
    /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && /^\t\[ *[0-9]+\]/ { print $NF; next }
    names { names = 0 }')
[ "$exports" = "GetInstance" ] || { echo "FAILED: $2 exports '$exports'"; exit 1; }
runtime=$(echo "$headers" | awk '/DLL Name:/ { print $3 }' | grep -i '^lib' || true)
[ -z "$runtime" ] || { echo "FAILED: $2 imports $runtime"; exit 1; }
echo "$2 exports GetInstance"
