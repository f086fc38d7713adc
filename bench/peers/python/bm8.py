import math
print("S")
k = 0
while True:
    k = k + 1
    a = k ** 2
    b = math.log(k)
    c = math.sin(k)
    if not k < 200000:
        break
print("E")
