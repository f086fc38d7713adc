w = [""] * 51
s = ""
for n in range(1, 4001):
    s = ""
    for i in range(1, 51):
        s = s + chr(65 + (n + i) % 26)
        w[i] = s[i // 2:i // 2 + 10]
    s = s[:4] + "xyz" + s[7:]
print(len(s), s[:12], w[50])
