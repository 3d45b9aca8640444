#!/usr/bin/env bash
# Draws the splash picture of the skin (resources/skins/vantrel2009/Splash.png) with
# ImageMagick and the Liberation fonts; the picture is committed, so run this only to change it.
# The program writes the subtitle in the user's language below the name (from x 30, baseline
# 165, 18 pixels high: app/core/SkinSubtitle.cpp).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/resources/skins/vantrel2009/Splash.png"
fonts=/usr/share/fonts/truetype/liberation2
/usr/bin/convert -size 480x300 gradient:'#1d3557-#457b9d' \
    -fill '#f1faee' -stroke none \
    -draw "circle 395,150 395,65" \
    -fill '#1d3557' -draw "circle 395,150 395,118" \
    -fill '#a8dadc' -draw "circle 395,150 395,140" \
    -font "$fonts/LiberationSans-Bold.ttf" -pointsize 40 -fill '#f1faee' \
    -annotate +28+130 'Vantrel 2009' \
    -font "$fonts/LiberationSans-Regular.ttf" \
    -pointsize 13 -fill '#f1faee' -annotate +30+275 'Tormelin' \
    -alpha off -depth 8 -strip "$out"
echo "Wrote $out"
