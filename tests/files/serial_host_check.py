#!/usr/bin/env python3
"""serial_host_check.py TARVIC: a BASIC program talks through COM1 to a program on the host,
over a pseudo-terminal and over TCP (an echo server on the loopback address). Every wait is
bounded; exits 0 when both work."""
import os
import re
import select
import socket
import subprocess
import sys
import threading
import time
import tty

TARVIC = sys.argv[1]
DEADLINE = 20


def start(args, program, keep_input_open=False):
    p = subprocess.Popen([TARVIC, "--display", "none"] + args, stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    p.stdin.write(program.encode())
    p.stdin.flush()
    if not keep_input_open:
        p.stdin.close()
        p.stdin = None
    return p


def read_until(fd, pattern, timeout):
    data = b""
    end = time.time() + timeout
    while time.time() < end:
        r, _, _ = select.select([fd], [], [], 0.2)
        if r:
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            data += chunk
            if re.search(pattern, data):
                return data
    raise SystemExit(f"serial_host_check: timed out waiting for {pattern!r}; got {data!r}")


def check_pty():
    program = ('10 OPEN "COM1:9600,N,8,1,ASC" AS #1\n'
               '20 INPUT #1,A$\n30 PRINT #1,"GOT ";A$\n40 CLOSE\nRUN\n')
    # tarvic stays at its prompt until the reply has been read: it waits for more input.
    p = start(["--com1", "pty"], program, keep_input_open=True)
    line = read_until(p.stderr.fileno(), rb"COM1 is (\S+)\n", DEADLINE)
    path = re.search(rb"COM1 is (\S+)\n", line).group(1).decode()
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    os.write(fd, b"HELLO\r")
    try:
        reply = read_until(fd, rb"\x1a", DEADLINE)  # ASC: CLOSE ends the text with Ctrl-Z
    except SystemExit as e:
        p.kill()
        out, err = p.communicate()
        raise SystemExit(f"{e}; tarvic wrote {out!r} {err!r}")
    os.close(fd)
    p.stdin.close()
    p.stdin = None
    out, err = p.communicate(timeout=DEADLINE)
    if reply != b"GOT HELLO\r\x1a":
        raise SystemExit(f"serial_host_check: pty: the far side got {reply!r}")
    if p.returncode != 0 or b"Ok" not in out:
        raise SystemExit(f"serial_host_check: pty: tarvic ended {p.returncode}: {out!r} {err!r}")


def check_tcp():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(DEADLINE)
    port = server.getsockname()[1]

    def echo():
        conn, _ = server.accept()
        conn.settimeout(DEADLINE)
        with conn:
            while True:
                data = conn.recv(1024)
                if not data:
                    return
                conn.sendall(data.lower())

    t = threading.Thread(target=echo, daemon=True)
    t.start()
    program = ('10 OPEN "COM1:9600,N,8,1" AS #1\n20 PRINT #1,"PING"\n'
               '30 INPUT #1,A$\n40 PRINT "ECHO ";A$\n50 CLOSE\nRUN\n')
    p = start(["--com1", f"tcp:127.0.0.1:{port}"], program)
    out, err = p.communicate(timeout=DEADLINE)
    if b"ECHO ping" not in out:
        raise SystemExit(f"serial_host_check: tcp: {out!r} {err!r}")


def check_bad_specs():
    for spec, words in (("tcp:127.0.0.1:1", b"cannot connect"), ("carrier-pigeon", b"serial port is"),
                        ("/dev/null", b"not a serial device")):
        p = subprocess.run([TARVIC, "--com1", spec], input=b"", capture_output=True,
                           timeout=DEADLINE)
        if p.returncode != 2 or words not in p.stderr or p.stderr.count(b"\n") != 1:
            raise SystemExit(f"serial_host_check: --com1 {spec}: {p.returncode} {p.stderr!r}")


check_pty()
check_tcp()
check_bad_specs()
print("serial_host_check: pty, tcp and bad specs ok")
