f = [0] * 8191
for p in range(100):
    c = 0
    for i in range(8191):
        f[i] = 1
    for i in range(8191):
        if f[i] == 0:
            continue
        s = i + i + 3
        k = i + s
        while k <= 8190:
            f[k] = 0
            k += s
        c += 1
print(c)
