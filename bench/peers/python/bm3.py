print("S")
k = 0
while True:
    k = k + 1
    a = k / k * k + k - k
    if not k < 1000000:
        break
print("E")
