import math
s = 0.0
for i in range(1, 300001):
    x = i / 1000
    s = s + math.sin(x) * math.sqrt(x)
print(s)
