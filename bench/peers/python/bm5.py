def sub():
    return
print("S")
k = 0
while True:
    k = k + 1
    a = k / 2 * 3 + 4 - 5
    sub()
    if not k < 1000000:
        break
print("E")
