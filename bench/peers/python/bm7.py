def sub():
    return
print("S")
k = 0
m = [0.0] * 6
while True:
    k = k + 1
    a = k / 2 * 3 + 4 - 5
    sub()
    for l in range(1, 6):
        m[l] = a
    if not k < 500000:
        break
print("E")
