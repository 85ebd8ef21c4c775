"""Compares two PPM frames (P6, 8-bit) by the card comparison's tolerance: every channel
within 2 of 255 on at least 99.9 % of the pixels, and no channel beyond 8 on more than
0.1 % of them. Prints the shares; exit code 0 within the tolerance, 1 beyond it, 2 when
the frames cannot be compared.

Usage: tolerance.py FRAME REFERENCE
"""

import sys

NEAR_CHANNELS, NEAR_SHARE, FARTHEST_CHANNEL, FAR_SHARE = 2, 0.999, 8, 0.001


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position) + 1
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(path + ": not an 8-bit P6 image")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[position + 1:position + 1 + width * height * 3]


def main():
    try:
        a, b = read_ppm(sys.argv[1]), read_ppm(sys.argv[2])
    except (OSError, ValueError, IndexError) as error:
        print("cannot compare: %s" % error)
        return 2
    if a[:2] != b[:2]:
        print("sizes differ: %dx%d and %dx%d" % (a[0], a[1], b[0], b[1]))
        return 1
    pixels, near, far = a[0] * a[1], 0, 0
    for i in range(0, pixels * 3, 3):
        most = max(abs(a[2][i + c] - b[2][i + c]) for c in range(3))
        near += most <= NEAR_CHANNELS
        far += most > FARTHEST_CHANNEL
    print("%.4f of the pixels near, %.4f far" % (near / pixels, far / pixels))
    return 0 if near / pixels >= NEAR_SHARE and far / pixels <= FAR_SHARE else 1


if __name__ == "__main__":
    sys.exit(main())
