# Sourced by the scripts that look at the window under a window manager.
#
# outer_rectangle ID prints "left top width height" of window ID with its
# frame: the client area's place and size (xwininfo) widened by the frame's
# extents (_NET_FRAME_EXTENTS, which the window manager sets; none without
# one).
outer_rectangle() {
  local x y w h left right top bottom
  read -r x y w h < <(xwininfo -id "$1" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, w, h }')
  # No window manager, no extents: no frame.
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *//; s/,//gp') || true
  left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
