a = [""] * 201
b = ""
for n in range(1, 1501):
    for i in range(1, 201):
        a[i] = (a[i] + chr(65 + (i + n) % 26))[-20:]
        b = a[i][2:7] + a[i][:2]
print(len(a[1]), a[1], b)
