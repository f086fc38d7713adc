print("S")
for k in range(1, 3000001):
    pass
print("E")
