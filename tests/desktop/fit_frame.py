#!/usr/bin/python3
"""The frame a window of another size must show for a presented frame: the desktop
backend's fitting, written out independently. The frame fills the largest rectangle of
its own shape that the window holds (full width when the window is as wide as its shape
or taller, else full height; the other side rounded down), centred with the odd pixel
right or below, each pixel showing the source pixel under its centre; the rest is black.
Usage: fit_frame.py FRAME.ppm WIDTHxHEIGHT OUT.ppm (binary PPMs of 8-bit samples)."""
import sys


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":  # a comment (ImageMagick writes one)
            position = data.index(b"\n", position)
            continue
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(data[start:position])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:position + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError(f"{path}: short of pixels")
    return width, height, pixels


def fit(frame_width, frame_height, window_width, window_height):
    if window_width * frame_height <= window_height * frame_width:
        width, height = window_width, window_width * frame_height // frame_width
    else:
        width, height = window_height * frame_width // frame_height, window_height
    return (window_width - width) // 2, (window_height - height) // 2, width, height


def main() -> int:
    frame_width, frame_height, pixels = read_ppm(sys.argv[1])
    window_width, window_height = (int(side) for side in sys.argv[2].split("x"))
    left, top, width, height = fit(frame_width, frame_height, window_width, window_height)
    out = bytearray(window_width * window_height * 3)
    columns = [(2 * x + 1) * frame_width // (2 * width) for x in range(width)]
    for y in range(height):
        source_row = (2 * y + 1) * frame_height // (2 * height) * frame_width * 3
        row = bytearray()
        for column in columns:
            row += pixels[source_row + column * 3:source_row + column * 3 + 3]
        start = ((top + y) * window_width + left) * 3
        out[start:start + width * 3] = row
    with open(sys.argv[3], "wb") as file:
        file.write(b"P6\n%d %d\n255\n" % (window_width, window_height))
        file.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
