import os
import struct

with open("benchrnd.dat", "w+b") as f:
    for r in range(1, 2001):
        f.seek((r - 1) * 32)
        f.write(("RECORD %d" % r).ljust(20).encode() + struct.pack("<fd", r * 1.5, r))
    t = 0.0
    for k in range(10):
        for r in range(1, 2001):
            f.seek(((r * 7) % 2000) * 32)
            rec = f.read(32)
            t += struct.unpack("<f", rec[20:24])[0]
print(t)
os.remove("benchrnd.dat")
