a = [float(i) for i in range(101)]
b = [100.0 - i for i in range(101)]
t = 0.0


def work(i):
    global t
    x = a[i] * 2 + b[i] - a[i - 1]
    b[i] = x - b[i]
    t += x / 4


for p in range(3000):
    for i in range(1, 101):
        work(i)
print(t)
