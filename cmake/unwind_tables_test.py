"""Checks that the unwinder finds the frame of every function in the given
programs: python3 unwind_tables_test.py PROGRAM...

At run time the unwinder looks a code address up in .eh_frame_hdr, a table
sorted by start address, takes the last entry that starts at or before the
address and uses its FDE only when that FDE's range holds the address. A
linker that keeps the wrong one of two FDEs starting at the same address
(an empty one, as GCC leaves for an empty cold part) makes every FDE behind
it unreachable, and an exception passing through that code aborts the
program. Exits 1 naming each FDE that the table does not lead to."""

import bisect
import re
import struct
import subprocess
import sys

FDE_LINE = re.compile(r"^([0-9a-f]+) [0-9a-f]+ [0-9a-f]+ FDE cie=[0-9a-f]+ pc=([0-9a-f]+)\.\.([0-9a-f]+)$")


def sections(path):
    out = subprocess.run(["readelf", "-SW", path], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.replace("[ ", "[").split()
        if len(parts) > 5 and parts[1].startswith("."):
            found[parts[1]] = (int(parts[3], 16), int(parts[4], 16))  # address, file offset
    return found


def fdes(path):
    """Each FDE's offset in .eh_frame and its [begin, end) range."""
    out = subprocess.run(["readelf", "--debug-dump=frames", path], check=True, capture_output=True,
                         text=True).stdout
    return {int(m[1], 16): (int(m[2], 16), int(m[3], 16)) for m in map(FDE_LINE.match, out.splitlines()) if m}


def hdr_table(path, secs):
    """The (start address, FDE offset in .eh_frame) pairs of .eh_frame_hdr."""
    addr, off = secs[".eh_frame_hdr"]
    with open(path, "rb") as f:
        f.seek(off)
        head = f.read(12)
        version, _, count_enc, table_enc = head[:4]
        # datarel sdata4 entries after a udata4 count: what GNU ld and lld write.
        if (version, count_enc, table_enc) != (1, 0x03, 0x3B):
            raise SystemExit(f"{path}: .eh_frame_hdr of an unknown layout {head[:4].hex()}")
        count = struct.unpack_from("<I", head, 8)[0]
        table = f.read(8 * count)
    frame_addr = secs[".eh_frame"][0]
    return [(addr + start, addr + fde - frame_addr) for start, fde in struct.iter_unpack("<ii", table)]


def unreachable(path):
    secs = sections(path)
    if ".eh_frame_hdr" not in secs:
        return [f"{path}: no .eh_frame_hdr, so no exception can be caught"]
    ranges = fdes(path)
    table = hdr_table(path, secs)
    starts = [s for s, _ in table]
    faults = []
    for begin, end in ranges.values():
        if begin == end:
            continue
        i = bisect.bisect_right(starts, begin) - 1
        found = ranges.get(table[i][1]) if i >= 0 else None
        if not found or not found[0] <= begin < found[1]:
            faults.append(f"{path}: the code at {begin:#x}..{end:#x} has no frame the unwinder can find "
                          f"(its table entry leads to {found and f'{found[0]:#x}..{found[1]:#x}'})")
    if not ranges:
        faults.append(f"{path}: no FDE read (readelf's output changed?)")
    return faults


def main():
    if len(sys.argv) < 2:
        raise SystemExit("usage: unwind_tables_test.py PROGRAM...")
    faults = [f for path in sys.argv[1:] for f in unreachable(path)]
    for f in faults:
        print(f)
    if faults:
        sys.exit(1)
    print(f"every function of {len(sys.argv) - 1} programs has a frame the unwinder finds")


if __name__ == "__main__":
    main()
