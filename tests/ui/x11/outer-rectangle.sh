# Sourced by the scripts that look at the window under a window manager.
#
# outer_rectangle ID prints "left top width height" of window ID with its
# frame: the client area's place and size (xwininfo) widened by the frame's
# extents (_NET_FRAME_EXTENTS, which the window manager sets).
outer_rectangle() {
  local x y w h left right top bottom
  read -r x y w h < <(xwininfo -id "$1" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, w, h }')
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *//; s/,//gp')
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
