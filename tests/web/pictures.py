# Measures of screenshots for the browser tests, through ImageMagick as the whole-game
# tests take theirs.
#
# Copyright (C) the Brelix developers. GPL-3.0-or-later.

import subprocess

CONVERT = "/usr/bin/convert"
COMPARE = "/usr/bin/compare"


def _fx(path, expression, *before):
    out = subprocess.run([CONVERT, path, *before, "-format", "%[fx:" + expression + "]", "info:"],
                         check=True, capture_output=True, text=True).stdout
    return float(out)


def brightness(path):
    """Mean grey level, 0..255."""
    return _fx(path, "mean*255", "-colorspace", "Gray")


def black_share(path):
    """Share 0..1 of the (nearly) black pixels, the clear colour where nothing is drawn."""
    return _fx(path, "mean", "-colorspace", "Gray", "-threshold", "3%", "-negate")


def spread(path):
    """Standard deviation of the grey levels, 0..255: a flat picture has none."""
    return _fx(path, "standard_deviation*255", "-colorspace", "Gray")


def veiled(path):
    """A hit veils the picture red for a moment: more red than green, where the level has
    less."""
    return _fx(path, "mean.r - mean.g") >= 0


def distance(first, second, scratch):
    """How far two pictures are apart, 0 (the same) to 1: the root mean square error of
    the two scaled down to 40 x 30, which forgives single pixels, text edges and small
    motion (stars, a turning planet) but not another scene or a missing sky."""
    small = []
    for number, path in enumerate((first, second)):
        target = "%s.%d.miff" % (scratch, number)
        subprocess.run([CONVERT, path, "-alpha", "off", "-resize", "40x30!", target], check=True)
        small.append(target)
    # compare exits 1 when the pictures differ, which is not a failure here.
    result = subprocess.run([COMPARE, "-metric", "RMSE", small[0], small[1], "null:"],
                            capture_output=True, text=True)
    text = result.stderr.strip()
    return float(text.split("(")[1].rstrip(")"))
