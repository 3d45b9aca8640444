# Prints the CDDB disc id that libdiscid computes for each table of contents given as an
# argument: "lead-out,offset1,offset2,..." in frames, the offsets with the 150-frame lead-in.
import sys

import libdiscid

for toc in sys.argv[1:]:
    numbers = [int(n) for n in toc.split(",")]
    disc = libdiscid.put(1, len(numbers) - 1, numbers[0], numbers[1:])
    print(disc.freedb_id)
