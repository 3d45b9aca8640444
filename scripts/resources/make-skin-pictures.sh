#!/usr/bin/env bash
# Draws the skin's icons and button pictures (resources/skins/vantrel2009) with ImageMagick:
# each shape is drawn on a 256-pixel canvas and scaled down, so that edges are smooth and
# every size shares one look. The pictures are committed; run this only to change them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/resources/skins/vantrel2009"
fonts=/usr/share/fonts/truetype/liberation2
dark='#1d3557' mid='#457b9d' light='#a8dadc' paper='#f1faee' accent='#e63946'

# The shapes, as ImageMagick draw arguments on a 256 x 256 canvas.
dvdcase=(-fill "$dark" -draw "roundrectangle 44,8 212,248 18,18"
         -fill "$mid" -draw "roundrectangle 60,24 196,232 10,10"
         -fill "$paper" -draw "rectangle 60,24 76,232")
booklet=(-fill "$dark" -draw "roundrectangle 12,40 244,216 14,14"
         -fill "$paper" -draw "rectangle 26,54 124,202" -draw "rectangle 132,54 230,202"
         -stroke "$mid" -strokewidth 10 -draw "line 44,90 106,90" -draw "line 44,124 106,124"
         -draw "line 44,158 106,158" -draw "line 150,90 212,90" -draw "line 150,124 212,124"
         -stroke none)
slimcase=(-fill "$dark" -draw "roundrectangle 20,20 236,236 14,14"
          -fill "$light" -draw "roundrectangle 34,34 222,222 8,8")
jewelcase=(-fill "$dark" -draw "roundrectangle 12,12 244,244 16,16"
           -fill "$mid" -draw "roundrectangle 30,26 232,230 8,8"
           -fill "$paper" -draw "rectangle 30,26 50,230")
disc=(-fill "$mid" -draw "circle 128,128 128,8"
      -fill "$light" -draw "circle 128,128 128,44"
      -fill "$paper" -draw "circle 128,128 128,96"
      -fill none -stroke "$dark" -strokewidth 10 -draw "circle 128,128 128,13" -stroke none)
bluray=(-fill "$mid" -draw "roundrectangle 44,8 212,248 18,18"
        -fill "$light" -draw "roundrectangle 60,24 196,232 10,10"
        -fill "$dark" -draw "rectangle 60,24 196,70"
        -fill "$paper" -font "$fonts/LiberationSans-Bold.ttf" -pointsize 40 -draw "text 100,62 'BD'")
clickimage=(-fill "$paper" -stroke "$dark" -strokewidth 14 -draw "roundrectangle 14,34 242,222 16,16"
            -stroke none -fill "$accent" -draw "circle 178,88 178,62"
            -fill "$mid" -draw "polygon 28,208 100,104 160,186 188,150 228,208")
clicktext=(-fill "$paper" -stroke "$dark" -strokewidth 14 -draw "roundrectangle 14,14 242,242 16,16"
           -stroke "$mid" -strokewidth 16 -draw "line 52,70 204,70" -draw "line 52,114 204,114"
           -draw "line 52,158 204,158" -draw "line 52,202 150,202" -stroke none)
clicktable=(-fill "$paper" -stroke "$dark" -strokewidth 14 -draw "roundrectangle 14,14 242,242 16,16"
            -stroke none -fill "$mid" -draw "rectangle 20,20 236,76"
            -stroke "$dark" -strokewidth 10 -draw "line 98,20 98,236" -draw "line 20,128 236,128"
            -draw "line 20,182 236,182" -stroke none)
openfolder=(-fill "$dark" -draw "polygon 12,56 96,56 118,80 220,80 220,220 12,220"
            -fill "$light" -draw "polygon 40,110 244,110 210,220 12,220")
save=(-fill "$dark" -draw "roundrectangle 16,16 240,240 18,18"
      -fill "$paper" -draw "rectangle 60,16 196,98"
      -fill "$dark" -draw "rectangle 150,32 178,84"
      -fill "$light" -draw "roundrectangle 48,138 208,222 8,8")
printer=(-fill "$paper" -stroke "$dark" -strokewidth 14 -draw "rectangle 64,14 192,100" -stroke none
         -fill "$dark" -draw "roundrectangle 10,86 246,196 20,20"
         -fill "$accent" -draw "circle 208,120 208,106"
         -fill "$paper" -stroke "$dark" -strokewidth 14 -draw "rectangle 64,160 192,244"
         -stroke "$mid" -strokewidth 10 -draw "line 88,192 168,192" -draw "line 88,218 168,218"
         -stroke none)

# draw <size> <file> <shape...>: the shape on a transparent canvas, scaled to size x size.
draw()
{
    local size=$1 file=$2
    shift 2
    /usr/bin/convert -size 256x256 xc:none -stroke none "$@" \
        -filter Lanczos -resize "${size}x${size}" -depth 8 -strip "PNG32:$out/$file"
}

draw 16 16x16_dvdcase.png "${dvdcase[@]}"
draw 16 16x16_Booklet.png "${booklet[@]}"
draw 16 16x16_SlimCase.png "${slimcase[@]}"
draw 16 16x16_JewelCaseButton.png "${jewelcase[@]}"
draw 16 16x16_Disc.png "${disc[@]}"
draw 16 16x16_blue_ray_button.png "${bluray[@]}"
draw 16 16x16_print.png "${printer[@]}"
draw 64 dvdbutton.png "${dvdcase[@]}"
draw 64 BookletButton.png "${booklet[@]}"
draw 64 SlimCase.png "${slimcase[@]}"
draw 64 JewelCaseButton.png "${jewelcase[@]}"
draw 64 DiscButton.png "${disc[@]}"
draw 64 blue_ray_button.png "${bluray[@]}"
draw 22 22x22_ClickImage.png "${clickimage[@]}"
draw 22 22x22_ClickText.png "${clicktext[@]}"
draw 22 22x22_ClickTable.png "${clicktable[@]}"
draw 24 24x24_Open.png "${openfolder[@]}"
draw 24 24x24_Save.png "${save[@]}"

# The thumbnail of a theme without a picture: an empty page with a dashed outline.
/usr/bin/convert -size 128x128 xc:none -fill "$paper" -stroke "$light" -strokewidth 4 \
    -draw "roundrectangle 6,6 121,121 10,10" -fill none -stroke "$mid" -strokewidth 3 \
    -draw "stroke-dasharray 10 8 roundrectangle 20,20 107,107 6,6" \
    -depth 8 -strip "PNG32:$out/theme_empty_thumb.PNG"

# The text editor's menu and tool pictures, 16 x 16.
glyph()
{
    local file=$1 font=$2 text=$3
    shift 3
    /usr/bin/convert -size 256x256 xc:none -stroke none "$@" -fill "$dark" -font "$fonts/$font" \
        -pointsize 230 -gravity center -annotate +0+8 "$text" \
        -filter Lanczos -resize 16x16 -depth 8 -strip "PNG32:$out/$file"
}
glyph 16x16_bold.png LiberationSerif-Bold.ttf B
glyph 16x16_italic.png LiberationSerif-Italic.ttf I
glyph 16x16_underline.png LiberationSerif-Regular.ttf U -fill "$accent" -draw "rectangle 40,226 216,250"
glyph 16x16_font.png LiberationSerif-Bold.ttf A -fill "$accent" -draw "rectangle 20,226 236,250"
glyph 16x16_Symbol.png LiberationSerif-Regular.ttf $'\u03a9'
lines()
{
    local file=$1
    shift
    draw 16 "$file" -stroke "$dark" -strokewidth 26 "$@" -stroke none
}
lines 16x16_align_left.png -draw "line 16,40 240,40" -draw "line 16,98 170,98" \
    -draw "line 16,156 240,156" -draw "line 16,214 150,214"
lines 16x16_align_center.png -draw "line 16,40 240,40" -draw "line 56,98 200,98" \
    -draw "line 16,156 240,156" -draw "line 66,214 190,214"
lines 16x16_align_right.png -draw "line 16,40 240,40" -draw "line 86,98 240,98" \
    -draw "line 16,156 240,156" -draw "line 106,214 240,214"
lines 16x16_indent_more.png -draw "line 16,30 240,30" -draw "line 120,100 240,100" \
    -draw "line 120,160 240,160" -draw "line 16,230 240,230" \
    -stroke none -fill "$accent" -draw "polygon 16,80 84,130 16,180"
lines 16x16_indent_less.png -draw "line 16,30 240,30" -draw "line 120,100 240,100" \
    -draw "line 120,160 240,160" -draw "line 16,230 240,230" \
    -stroke none -fill "$accent" -draw "polygon 84,80 16,130 84,180"
draw 16 16x16_Undo.png -fill none -stroke "$dark" -strokewidth 30 -draw "arc 68,60 228,220 180,360" \
    -stroke none -fill "$dark" -draw "polygon 18,130 118,130 68,210"
draw 16 16x16_Redo.png -fill none -stroke "$dark" -strokewidth 30 -draw "arc 28,60 188,220 180,360" \
    -stroke none -fill "$dark" -draw "polygon 138,130 238,130 188,210"
draw 16 16x16_Cut.png -fill none -stroke "$dark" -strokewidth 26 -draw "circle 66,196 66,236" \
    -draw "circle 190,196 190,236" -strokewidth 24 -draw "line 90,164 196,16" \
    -draw "line 166,164 60,16" -stroke none
draw 16 16x16_Copy.png -fill "$light" -stroke "$dark" -strokewidth 18 \
    -draw "rectangle 20,20 150,170" -fill "$paper" -draw "rectangle 100,86 236,236" -stroke none
draw 16 "16x16_Paste from Clipboard.png" -fill "$mid" -draw "roundrectangle 24,30 196,246 16,16" \
    -fill "$dark" -draw "roundrectangle 70,10 150,56 10,10" \
    -fill "$paper" -stroke "$dark" -strokewidth 14 -draw "rectangle 110,110 240,246" -stroke none
draw 16 16x16_url.png -fill none -stroke "$mid" -strokewidth 30 \
    -draw "roundrectangle 14,80 150,176 48,48" -stroke "$dark" \
    -draw "roundrectangle 106,80 242,176 48,48" -stroke none

# The program icon: a disc in front of its case, in three sizes.
icon="$(mktemp -d)"
trap 'rm -rf "$icon"' EXIT
for size in 16 32 48; do
    /usr/bin/convert -size 256x256 xc:none -stroke none "${jewelcase[@]}" \
        -fill "$mid" -draw "circle 148,148 148,44" -fill "$light" -draw "circle 148,148 148,76" \
        -fill "$paper" -draw "circle 148,148 148,126" \
        -filter Lanczos -resize "${size}x${size}" -depth 8 "PNG32:$icon/$size.png"
done
/usr/bin/convert "$icon/16.png" "$icon/32.png" "$icon/48.png" "$out/main.ico"
# "Save as": the save picture with a pen across its corner.
saveas=("${save[@]}" -stroke "$paper" -strokewidth 40 -draw "line 130,236 236,130"
        -stroke "$accent" -strokewidth 24 -draw "line 130,236 236,130" -stroke none
        -fill "$dark" -draw "polygon 112,252 122,216 148,242")
draw 24 "24x24_Save As.png" "${saveas[@]}"

# The content page: the disc lookup's status picture (a disc under a magnifier) and the
# pictures of the "Items" and "Import" menus.
freedb=("${disc[@]}" -fill none -stroke "$paper" -strokewidth 44 -draw "circle 168,168 168,112"
        -draw "line 204,204 244,244" -stroke "$accent" -strokewidth 22 -draw "circle 168,168 168,112"
        -draw "line 208,208 244,244" -stroke none)
draw 24 24x24_FreeDB.png "${freedb[@]}"
draw 16 16x16_New.png -fill "$paper" -stroke "$dark" -strokewidth 16 \
    -draw "polygon 40,16 160,16 216,72 216,240 40,240" -stroke "$accent" -strokewidth 30 \
    -draw "line 128,100 128,204" -draw "line 76,152 180,152" -stroke none
draw 16 16x16_up.png -fill "$dark" -draw "polygon 128,16 240,140 168,140 168,240 88,240 88,140 16,140"
draw 16 16x16_Down.png -fill "$dark" -draw "polygon 128,240 240,116 168,116 168,16 88,16 88,116 16,116"
draw 16 16x16_Import.png "${disc[@]}" -fill "$accent" \
    -draw "polygon 180,96 252,170 208,170 208,250 152,250 152,170 108,170"

# The main window's title band: "title.png" is stretched to the window's width, so it
# changes only from top to bottom; "title_fixed.png" at its left shares that gradient. The
# program writes the subtitle in the user's language below the name (app/core/SkinSubtitle.cpp
# knows where: from x 71, baseline 50, 12 pixels high).
band=(-size 64x64 gradient:"$dark"-"$mid" -fill "$light" -draw "rectangle 0,62 64,63")
/usr/bin/convert "${band[@]}" -depth 8 -strip "PNG24:$out/title.png"
/usr/bin/convert "${band[@]}" -resize '320x64!' \
    -stroke none -fill "$mid" -draw "circle 36,31 36,9" -fill "$light" -draw "circle 36,31 36,18" \
    -fill "$paper" -draw "circle 36,31 36,26" -fill "$dark" -draw "circle 36,31 36,29" \
    -fill "$paper" -font "$fonts/LiberationSans-Bold.ttf" -pointsize 24 -draw "text 70,32 'Vantrel 2009'" \
    -depth 8 -strip "PNG24:$out/title_fixed.png"
# The dialogs' header band, wider than any dialog; the subtitle goes from x 71, baseline 42.
/usr/bin/convert -size 1020x48 gradient:"$dark"-"$mid" \
    -stroke none -fill "$mid" -draw "circle 36,24 36,2" -fill "$light" -draw "circle 36,24 36,11" \
    -fill "$paper" -draw "circle 36,24 36,19" -fill "$dark" -draw "circle 36,24 36,22" \
    -fill "$paper" -font "$fonts/LiberationSans-Bold.ttf" -pointsize 22 -draw "text 70,25 'Vantrel 2009'" \
    -depth 8 -strip "PNG24:$out/PopupTitle.png"
# The formats list's marks: a closed padlock for write-protected formats, a pencil for others.
draw 16 16x16_Readonly.png -fill none -stroke "$dark" -strokewidth 28 \
    -draw "roundrectangle 72,24 184,150 50,50" -stroke none -fill "$accent" \
    -draw "roundrectangle 36,110 220,244 20,20" -fill "$paper" -draw "circle 128,170 128,190" \
    -draw "rectangle 120,176 136,214"
draw 16 16x16_NotReadonly.png -stroke "$dark" -strokewidth 44 -draw "line 60,196 200,56" \
    -stroke none -fill "$accent" -draw "polygon 186,24 232,70 212,90 166,44" \
    -fill "$dark" -draw "polygon 20,236 32,178 78,224"
# The editor page's buttons (32 x 32) and its element, menu and tool pictures (16 x 16).
landscape=(-fill "$light" -draw "rectangle 8,8 248,248" -fill "$accent" -draw "circle 184,72 184,44"
           -fill "$mid" -draw "polygon 8,248 92,120 164,212 200,168 248,248")
draw 32 TextButton.png "${clicktext[@]}"
draw 32 TableButton.png "${clicktable[@]}"
draw 32 imagebutton.png "${clickimage[@]}"
draw 32 BackgroundButton.png "${landscape[@]}" -fill none -stroke "$dark" -strokewidth 14 \
    -draw "rectangle 8,8 248,248" -stroke none
draw 16 16x16_TextButton.png "${clicktext[@]}"
draw 16 16x16_Table.png "${clicktable[@]}"
draw 16 16x16_imagebutton.png "${clickimage[@]}"
draw 16 16x16_background.png "${landscape[@]}"
draw 16 16x16_Fit.png -fill "$light" -stroke "$dark" -strokewidth 20 \
    -draw "roundrectangle 40,40 216,216 12,12" -stroke none
draw 16 "16x16_Remove (Delete).png" -stroke "$accent" -strokewidth 44 \
    -draw "line 44,44 212,212" -draw "line 212,44 44,212" -stroke none
draw 16 16x16_clear_content.png -fill "$paper" -stroke "$dark" -strokewidth 16 \
    -draw "rectangle 20,20 236,236" -stroke "$accent" -strokewidth 30 \
    -draw "line 70,70 186,186" -draw "line 186,70 70,186" -stroke none
draw 16 16x16_duplicate.png -fill "$light" -stroke "$dark" -strokewidth 18 \
    -draw "rectangle 20,20 150,150" -fill "$light" -draw "rectangle 106,106 236,236" -stroke none
draw 16 16_16_frontbutton.png -fill "$light" -stroke "$dark" -strokewidth 14 \
    -draw "rectangle 20,20 150,150" -fill "$accent" -draw "rectangle 96,96 236,236" -stroke none
draw 16 16x16_backbutton.png -fill "$accent" -stroke "$dark" -strokewidth 14 \
    -draw "rectangle 96,96 236,236" -fill "$light" -draw "rectangle 20,20 150,150" -stroke none
# A magnifier with a sign in its glass.
lens=(-fill "$paper" -stroke "$dark" -strokewidth 24 -draw "circle 104,104 104,24"
      -strokewidth 40 -draw "line 164,164 236,236")
draw 16 16x16_Zoom_Plus.png "${lens[@]}" -strokewidth 22 -draw "line 64,104 144,104" \
    -draw "line 104,64 104,144" -stroke none
draw 16 16x16_Zoom_Minus.png "${lens[@]}" -strokewidth 22 -draw "line 64,104 144,104" -stroke none
draw 16 16x16_Zoom_All.png "${lens[@]}" -stroke none -fill "$mid" -draw "rectangle 70,70 138,138"
draw 16 16x16_Zoom_Selection.png "${lens[@]}" -strokewidth 10 -fill none \
    -draw "stroke-dasharray 16 12 rectangle 66,66 142,142" -stroke none
draw 16 16x16_RotateLeft.png -fill none -stroke "$dark" -strokewidth 30 -draw "arc 48,48 208,208 180,450" \
    -stroke none -fill "$accent" -draw "polygon 0,128 96,128 48,200"
draw 16 16x16_RotateRight.png -fill none -stroke "$dark" -strokewidth 30 -draw "arc 48,48 208,208 90,360" \
    -stroke none -fill "$accent" -draw "polygon 160,128 256,128 208,200"
draw 16 16x16_mirror_x.png -fill "$mid" -draw "polygon 40,112 216,112 128,16" \
    -fill "$light" -draw "polygon 40,144 216,144 128,240" -stroke "$dark" -strokewidth 12 \
    -draw "line 8,128 248,128" -stroke none
draw 16 16x16_mirror_y.png -fill "$mid" -draw "polygon 112,40 112,216 16,128" \
    -fill "$light" -draw "polygon 144,40 144,216 240,128" -stroke "$dark" -strokewidth 12 \
    -draw "line 128,8 128,248" -stroke none
# The table editor's row and column pictures: a grid with the band the command acts on,
# blue where a band is inserted or added, red where one is deleted.
grid=(-fill "$paper" -stroke "$dark" -strokewidth 16 -draw "rectangle 16,16 240,240")
gridlines=(-stroke "$dark" -strokewidth 10 -draw "line 92,16 92,240" -draw "line 164,16 164,240"
           -draw "line 16,92 240,92" -draw "line 16,164 240,164" -stroke none)
draw 16 16x16_insert_col.png "${grid[@]}" -stroke none -fill "$mid" -draw "rectangle 92,16 164,240" \
    "${gridlines[@]}"
draw 16 16x16_insert_row.png "${grid[@]}" -stroke none -fill "$mid" -draw "rectangle 16,92 240,164" \
    "${gridlines[@]}"
draw 16 16x16_add_row.png "${grid[@]}" -stroke none -fill "$mid" -draw "rectangle 16,164 240,240" \
    "${gridlines[@]}"
draw 16 16x16_delete_col.png "${grid[@]}" -stroke none -fill "$accent" \
    -draw "rectangle 92,16 164,240" "${gridlines[@]}"
draw 16 16x16_delete_row.png "${grid[@]}" -stroke none -fill "$accent" \
    -draw "rectangle 16,92 240,164" "${gridlines[@]}"
# The language dialog's flags, named by language tag: 16 x 16 pixels drawn pixel-exact, as
# 24-bit BMP files without transparency.
flag()
{
    local file=$1
    shift
    /usr/bin/convert -size 16x16 xc:white -stroke none "$@" -type TrueColor -strip "BMP3:$out/$file"
}
# United States: thirteen stripes shown as eight, the blue canton with a few stars.
flag en-us.bmp -fill '#b22234' -draw "rectangle 0,0 15,1" -draw "rectangle 0,4 15,5" \
    -draw "rectangle 0,8 15,9" -draw "rectangle 0,12 15,13" \
    -fill '#3c3b6e' -draw "rectangle 0,0 7,7" -fill white -draw "point 1,1" -draw "point 4,1" \
    -draw "point 2,3" -draw "point 5,3" -draw "point 1,5" -draw "point 4,5"
# Germany: black, red and gold.
flag de-de.bmp -fill '#000000' -draw "rectangle 0,0 15,4" -fill '#dd0000' -draw "rectangle 0,5 15,10" \
    -fill '#ffce00' -draw "rectangle 0,11 15,15"
echo "Wrote the pictures to $out"
