#!/usr/bin/python3
"""Whether a frame's luminance is that of a lit interior: its mean luminance (0.2125 r +
0.7154 g + 0.0721 b of 8-bit samples, in 0..1) within MEAN_LOW..MEAN_HIGH and at least
BRIGHT_SHARE of its pixels above 0.8. Prints the two figures; exit code 0 within the
bounds, 1 outside them, 2 on a file it cannot read.
Usage: frame_histogram.py FRAME.ppm [MEAN_LOW MEAN_HIGH BRIGHT_SHARE] (a binary PPM of
8-bit samples; the bounds default to 0.25 0.6 0.05)."""
import sys

from fit_frame import read_ppm


def histogram(width, height, pixels):
    total = 0.0
    bright = 0
    for i in range(0, width * height * 3, 3):
        luminance = (0.2125 * pixels[i] + 0.7154 * pixels[i + 1] + 0.0721 * pixels[i + 2]) / 255.0
        total += luminance
        bright += luminance > 0.8
    count = max(width * height, 1)
    return total / count, bright / count


def main() -> int:
    low, high, share = (float(bound) for bound in (sys.argv[2:5] if len(sys.argv) >= 5 else ("0.25", "0.6", "0.05")))
    try:
        mean, bright = histogram(*read_ppm(sys.argv[1]))
    except (OSError, ValueError) as error:
        print(f"frame_histogram: {error}")
        return 2
    print(f"mean luminance {mean:.3f}, {bright * 100:.1f} % of pixels above 0.8")
    return 0 if low <= mean <= high and bright >= share else 1


if __name__ == "__main__":
    sys.exit(main())
