import os

with open("benchuse.txt", "w") as f:
    for i in range(1, 20001):
        f.write("%8.2f %+.3E %s\n" % (i / 7, i * 3.5, "ok"))
print(os.path.getsize("benchuse.txt"))
os.remove("benchuse.txt")
