print("S")
k = 0
while True:
    k = k + 1
    if not k < 1000000:
        break
print("E")
