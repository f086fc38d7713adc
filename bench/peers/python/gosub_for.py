t = 0
def s1200():
    global t
    t += 1
def s1100():
    s1200()
def s1000():
    s1100()
for i in range(600):
    for j in range(60):
        for k in range(20):
            s1000()
print(t)
